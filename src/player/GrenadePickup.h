#pragma once
// A box of hand grenades on the ground. A quick press of use adds its grenades to the player's
// stock, the same stock the armory sells and the grenade button throws from, and the HUD's count
// shows them at once; the box is then gone.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Value.h"
#include "player/PickupItem.h"

class GrenadePickup : public eng::Component, public PickupItem {
  TORVANE_COMPONENT(GrenadePickup, eng::Component)

 public:
  int grenadesToAdd = 2;
  std::string pickupSound = "pickup";
  std::string grenadePickupReticle = "ammo";

  static void describe(eng::ClassBuilder<GrenadePickup>& c);
  void awake() override;
  void PickUpItem(eng::Value user);
  // Adds the grenades once; later calls (the use ray resting on it until it is gone) do nothing.
  void collect();

  std::string usePrompt() const override;
  std::string reticlePicture() const override { return grenadePickupReticle; }

 private:
  bool used_ = false;
};
