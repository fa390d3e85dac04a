#pragma once
// A weapon on the ground (a soldier's dropped rifle, a crossbow on a table). Taken with a quick use
// press: a weapon not yet owned joins the inventory and is drawn, making room when the inventory is
// full by dropping (or, from an endless source, giving up) a droppable weapon; an owned weapon
// takes one magazine into its reserve instead. A dropped weapon of an enemy vanishes after a while.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "player/PickupItem.h"

class PlayerWeapons;
class WeaponBehavior;

class WeaponPickup : public eng::Component, public PickupItem {
  TORVANE_COMPONENT(WeaponPickup, eng::Component)

 public:
  int weaponNumber = 0;
  eng::Ref<eng::Object> weaponObj;
  int weaponToDrop = 0;
  bool removeOnUse = true;
  float startTime = 0;
  std::string pickupSound = "pickup", fullSound = "empty_click";
  std::string weaponPickupReticle = "weapon";
  std::string swapReticle = "swap", noPickupReticle = "nopickup";

  static void describe(eng::ClassBuilder<WeaponPickup>& c);
  void awake() override;

  // False (with a log line the first time) when no slot holds the weapon offered.
  bool PickUpItem();
  void RemovePickup();
  eng::Routine DestroyWeapon(float waitTime);
  void startDestroyWeapon(float waitTime);  // by name, from an enemy's death

  std::string usePrompt() const override;
  std::string reticlePicture() const override;

  // The slot of the weapon to give up for a new one, or -1 when no owned weapon may go.
  int slotToDrop(const PlayerWeapons& inv) const;

 private:
  WeaponBehavior* offered(PlayerWeapons& inv);
  bool warned_ = false;
};
