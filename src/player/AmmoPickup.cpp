/*
 * Adds rounds to the reserve of the weapon in hand and builds the prompt for it. PickUpItem and
 * usePrompt both ask weaponInHands for the weapon, which finds the inventory, reads the current
 * slot from PlayerPref and stores what it found in the component's fields. Their tests match, so
 * the prompt tells beforehand whether a pick-up will work.
 */
#include "player/AmmoPickup.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "player/PlayerWeapons.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(AmmoPickup)

void AmmoPickup::describe(eng::ClassBuilder<AmmoPickup>& c) {
  c.field("weaponNumber", &AmmoPickup::weaponNumber, "slot it was placed for (the weapon in hand gets it)");
  c.field("objectPoolIndex", &AmmoPickup::objectPoolIndex, "pool entry it returns to; 0: destroyed")
      .range(0, 64);
  c.field("removeOnUse", &AmmoPickup::removeOnUse, "disappears when collected");
  c.field("pickupSound", &AmmoPickup::pickupSound, "clip played when collected");
  c.field("ammoToAdd", &AmmoPickup::ammoToAdd, "rounds added to the reserve").range(0, 10000);
  c.field("ammoPickupReticle", &AmmoPickup::ammoPickupReticle, "reticle picture over it");
  c.op("PickUpItem", &AmmoPickup::PickUpItem);
}

void AmmoPickup::awake() {
  PlayerWeaponsComponent = inventory();
  ignorePlayer(gameObject());
}

WeaponBehavior* AmmoPickup::weaponInHands() {
  if (!PlayerWeaponsComponent) PlayerWeaponsComponent = inventory();
  PlayerWeapons* inv = PlayerWeaponsComponent.get();
  if (!inv) return nullptr;
  // Overwrites the slot the pick-up was placed for, so later readers see the slot last in hand.
  // With 5 slots, 0 to 4 pass the test below.
  weaponNumber = PlayerPref::CurrentGunIndex;
  if (weaponNumber < 0 || weaponNumber >= inv->slotCount()) {
    eng::Log::warning("AmmoPickup " + gameObject().name() + ": the weapon in hand has slot " +
                      std::to_string(weaponNumber) + ", outside the inventory");
    return nullptr;
  }
  weaponObj = inv->slotObject(weaponNumber);
  WeaponBehaviorComponent = inv->weaponAt(weaponNumber);
  return WeaponBehaviorComponent.get();
}

void AmmoPickup::PickUpItem() {
  WeaponBehavior* w = weaponInHands();
  if (!w) return;
  // Bare hands and the knife carry no reserve: nothing to fill, and the pick-up stays.
  if (w->unarmed || w->isMelee() || w->maxAmmo <= 0) return;
  if (w->ammo >= w->maxAmmo) return;
  // With 25 of 30 rounds and 10 to add, the reserve becomes 30 and the surplus 5 are not kept.
  w->ammo = std::min(w->ammo + ammoToAdd, w->maxAmmo);
  if (PlayerPref::IsSoundOn) playSound(pickupSound, transform().position());
  // A weapon with both reload flags clear that is not yet owned becomes owned through its
  // ammunition, and is selected at once.
  if (!w->doReload && !w->haveWeapon && !w->nonReloadWeapon) {
    w->haveWeapon = true;
    if (PlayerWeapons* inv = PlayerWeaponsComponent.get()) inv->selectWeapon(w->weaponNumber, false, false);
  }
  // Last, since it may destroy the object this component sits on.
  if (removeOnUse) remove(gameObject(), objectPoolIndex);
}

std::string AmmoPickup::usePrompt() const {
  // weaponInHands stores what it finds, so this const method has to cast.
  auto* self = const_cast<AmmoPickup*>(this);
  WeaponBehavior* w = self->weaponInHands();
  if (!w || w->unarmed || w->isMelee() || w->maxAmmo <= 0) return "No ammunition for this weapon";
  if (w->ammo >= w->maxAmmo) return "Ammo full";
  return "Ammunition";
}
