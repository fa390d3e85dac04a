#pragma once
// The in-mission offers on "GP_Manager": first aid and ammunition for cash or a rewarded video, the
// not-enough-cash window, the mission's short sliding notices and the rating windows. An open offer
// window stands game time still until it closes; every close lets time run again.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PanelAnimator.h"

class FPSPlayer;
class PlayerWeapons;
class WeaponBehavior;

class ExtraItemADs : public eng::Component {
  TORVANE_COMPONENT(ExtraItemADs, eng::Component)

 public:
  eng::Ref<eng::Canvas> m_Canvas;
  eng::Ref<eng::PanelAnimator> health, Lackofcash, Cash;
  eng::Ref<eng::PanelAnimator> armorEquiped, AmmoEquiped, healthEquiped, healthFull, HeadShoot, MagazineFull,
      FreeGrenade, TextMinesNearby, TextExtraWarning;
  eng::Ref<eng::PanelAnimator> EnjoyingWindow, RateusWindow, bullets, FreeArmor;
  eng::Ref<eng::Object> TxtCash, TxtAmo;
  eng::Ref<eng::Object> healthObj, bulletObj;
  eng::Ref<eng::Object> LackoffCash_Health, LackoffCash_Bullet;
  eng::Ref<eng::AudioSource> counting, AudioHeadShoot, AudioSwipe;
  eng::Ref<FPSPlayer> player;
  // Set at start: the weapon holder, its inventory, and the weapon an ammunition offer fills.
  eng::Ref<eng::Object> weaponObj;
  eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
  eng::Ref<WeaponBehavior> WeaponBehaviorComponent;

  // Prices and amounts.
  int firstAidPrice = 100;
  float firstAidHealth = 10;
  int ammoPrice = 100;
  int ammoRounds = 6;
  float countDownSeconds = 1;
  float noticeSeconds = 3;
  float headshotNoticeSeconds = 2;

  static void describe(eng::ClassBuilder<ExtraItemADs>& c);
  void awake() override;
  void start() override;

  // ---- offer windows ----
  void healthAnimate_in();
  void healthAnimate_out();
  void BulletAnimate_in();
  void bulletAnimate_out();
  void useButon_health();
  void useButon_Bullet();
  void HealthAdsByVedioAds();
  void BulletAdsByVedioAds();
  void Lackofcashw();
  void lackofcash_out();
  void Resetmagzine();
  void shopCashAnaimation(float v);
  void stopsound();

  // ---- notices ----
  void armorPick_in();
  void armorPick_out();
  void ammoPick_in();
  void ammoPick_out();
  void healthPick_in();
  void healthPick_out();
  void healthfull_in();
  void healthFull_out();
  void headshoot_in();
  void headshoot_out();
  void MagazineFull_in();
  void MagazineFull_out();
  void FreeGrenade_in();
  void FreeGrenade_out();
  void MinesNearby_in();
  void Minesnearby_out();
  void ExtraTextShow_in();
  void ExtraTextShow_out();

  // ---- rating ----
  void EnjoyingWindwoAnimate_in();
  void EnjoyingWindwoAnimate_out();
  void RateusAnimate_in();
  void RateusAnimate_out();

  // The weapon an ammunition offer would fill: the weapon in hand when it uses ammunition.
  WeaponBehavior* weaponForAmmo();

 private:
  void notice(const eng::Ref<eng::PanelAnimator>& panel, const eng::Ref<eng::AudioSource>& sound,
              const char* hideOp, float seconds);
  static void slide(const eng::Ref<eng::PanelAnimator>& panel, bool in, bool withChildren);
  void openWindow(bool firstAid);
  void closeWindow();
  void showLackOfCash(bool forFirstAid);
  void payCash(int price);
  void redrawAmmo();
  bool playerDead() const;
};
