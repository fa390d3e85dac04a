#pragma once
// Ammunition on the ground (a box of rounds, or a stuck arrow). It always fills the weapon in the
// hands, whatever weapon it was placed for, up to that weapon's maximum; with the reserve full it
// stays and stays silent. Collected by looking at it within reach.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "player/PickupItem.h"

class PlayerWeapons;
class WeaponBehavior;

class AmmoPickup : public eng::Component, public PickupItem {
  TORVANE_COMPONENT(AmmoPickup, eng::Component)

 public:
  int weaponNumber = 0;
  eng::Ref<eng::Object> weaponObj;
  eng::Ref<WeaponBehavior> WeaponBehaviorComponent;
  eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
  int objectPoolIndex = 0;
  bool removeOnUse = true;
  std::string pickupSound = "pickup";
  int ammoToAdd = 1;
  std::string ammoPickupReticle = "ammo";

  static void describe(eng::ClassBuilder<AmmoPickup>& c);
  void awake() override;
  void PickUpItem();
  // The weapon in the hands, or nullptr when the slot index is out of range or holds no weapon.
  WeaponBehavior* weaponInHands();

  std::string usePrompt() const override;
  std::string reticlePicture() const override { return ammoPickupReticle; }
};
