/*
 * Collects the handles of the play screen's labels, bars and control groups in one record and
 * registers each by name. It holds no logic and no values: counts, times and fill amounts are not
 * stored here.
 */
#pragma once
// References of the mission heads-up display, grouped for the mission controller.
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

struct GP_MainC {
  // TxtArmor and ImgArmor show different things: the label gives a count, the image's fill the
  // armour left.
  eng::Ref<eng::Object> TxtCash, TxtMedal, TxtTime, TxtKill, TxtAmmo, TxtGarnade, TxtArmor;
  eng::Ref<eng::Object> ImgArmor;
  eng::Ref<eng::Object> crossHair1, crossCentre;
  // Two separate groups, both meant to be hidden at mission end, so a change to one usually
  // concerns the other.
  eng::Ref<eng::Object> Menu, FPSMenu;
  eng::Ref<eng::Object> GlowArmor, ArmorAds;
  // The handle is to the bar's parent object; its two children are known only by the names in the
  // description below.
  eng::Ref<eng::Object> powerbar;
  eng::Ref<eng::Object> healthanimation;

  static void describe(eng::RecordBuilder<GP_MainC>& b) {
    b.field("TxtCash", &GP_MainC::TxtCash, "cash label");
    b.field("TxtMedal", &GP_MainC::TxtMedal, "medal label");
    b.field("TxtTime", &GP_MainC::TxtTime, "mission clock label");
    b.field("TxtKill", &GP_MainC::TxtKill, "kills / target label");
    b.field("TxtAmmo", &GP_MainC::TxtAmmo, "magazine / reserve label");
    b.field("TxtGarnade", &GP_MainC::TxtGarnade, "grenade count label");
    b.field("TxtArmor", &GP_MainC::TxtArmor, "armour count label");
    b.field("ImgArmor", &GP_MainC::ImgArmor, "armour image with a fill amount (armour left)");
    b.field("crossHair1", &GP_MainC::crossHair1, "crosshair");
    b.field("crossCentre", &GP_MainC::crossCentre, "crosshair centre dot");
    b.field("Menu", &GP_MainC::Menu, "on-screen control group hidden at mission end");
    b.field("FPSMenu", &GP_MainC::FPSMenu, "on-screen control group hidden at mission end");
    b.field("GlowArmor", &GP_MainC::GlowArmor, "armour-worn glow");
    b.field("ArmorAds", &GP_MainC::ArmorAds, "armour offer shown when no armour is left");
    b.field("powerbar", &GP_MainC::powerbar, "health bar (children \"bar_simple\", \"bar_glow\")");
    b.field("healthanimation", &GP_MainC::healthanimation, "low-health warning");
  }
};
