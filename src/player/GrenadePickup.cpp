/*
 * Hands a box's grenades to the player once. PickUpItem() ignores who used it and goes to
 * collect(), which raises the stock, refreshes the count on the HUD and in the run report, and
 * then retires the box.
 */
#include "player/GrenadePickup.h"

#include "mission/GP_manager.h"
#include "mission/MissionUi.h"
#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Transform.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

TORVANE_REGISTER_COMPONENT(GrenadePickup)

void GrenadePickup::describe(eng::ClassBuilder<GrenadePickup>& c) {
  c.field("grenadesToAdd", &GrenadePickup::grenadesToAdd, "grenades added to the player's stock").range(1, 20);
  c.field("pickupSound", &GrenadePickup::pickupSound, "clip played when taken");
  c.field("grenadePickupReticle", &GrenadePickup::grenadePickupReticle, "reticle picture over it");
  c.op("PickUpItem", &GrenadePickup::PickUpItem);
}

void GrenadePickup::awake() { ignorePlayer(gameObject()); }

void GrenadePickup::PickUpItem(eng::Value) { collect(); }

void GrenadePickup::collect() {
  if (used_) return;
  // Latched before anything is added, so a repeated call cannot add the grenades twice.
  used_ = true;
  Balance::addGrenade(grenadesToAdd);
  // Read after addGrenade(), so that the text shows the new total. Without a GP_manager only the
  // HUD text is skipped.
  const std::string count = eng::fmt::pad2(PlayerPref::TotalGrenade);
  if (GP_manager* gp = GP_manager::ins.get()) MissionUi::setText(gp->GPMain.TxtGarnade, count);
  eng::RunReport::set("hud.grenades", count);
  if (PlayerPref::IsSoundOn) playSound(pickupSound, transform().position());
  gameObject().setTag("Untagged");
  reportTaken(gameObject());
  // Removal comes last because the steps above still use the object and its position.
  remove(gameObject());
}

std::string GrenadePickup::usePrompt() const {
  return grenadesToAdd == 1 ? "Take a grenade" : "Take " + std::to_string(grenadesToAdd) + " grenades";
}
