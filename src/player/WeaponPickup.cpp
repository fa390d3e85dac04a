/*
 * Decides what taking a weapon from the ground does: refill an owned weapon, add a new one, or
 * swap it for one given up. The action and both display methods start from offered, which finds
 * the weapon in the inventory, and ask slotToDrop when the weapon limit is reached. The display
 * methods repeat the limit test of PickUpItem without changing the inventory, so the three have to
 * stay in step.
 */
#include "player/WeaponPickup.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "player/PlayerWeapons.h"
#include "player/WeaponBehavior.h"

TORVANE_REGISTER_COMPONENT(WeaponPickup)

void WeaponPickup::describe(eng::ClassBuilder<WeaponPickup>& c) {
  c.field("weaponNumber", &WeaponPickup::weaponNumber, "weapon number offered (its inventory slot)")
      .range(0, 64);
  c.field("weaponToDrop", &WeaponPickup::weaponToDrop, "slot last chosen to make room");
  c.field("removeOnUse", &WeaponPickup::removeOnUse, "disappears when taken; off: an endless source");
  c.field("pickupSound", &WeaponPickup::pickupSound, "clip played when taken");
  c.field("fullSound", &WeaponPickup::fullSound, "clip played when refused");
  c.field("weaponPickupReticle", &WeaponPickup::weaponPickupReticle, "reticle picture over it");
  c.field("swapReticle", &WeaponPickup::swapReticle, "reticle when taking it swaps a weapon");
  c.field("noPickupReticle", &WeaponPickup::noPickupReticle, "reticle when it cannot be taken");
  c.op("PickUpItem", &WeaponPickup::PickUpItem);
  c.op("RemovePickup", &WeaponPickup::RemovePickup);
  c.op("DestroyWeapon", &WeaponPickup::startDestroyWeapon);
}

void WeaponPickup::awake() {
  if (!gameObject().getComponentsInChildren<eng::Collider>(true).empty()) ignorePlayer(gameObject());
}

// Searches by weaponNumber, not by slot index, and as a side effect points weaponObj at the slot
// found, where usePrompt then reads the name. The warning is given once per pick-up because the
// display methods repeat this search.
WeaponBehavior* WeaponPickup::offered(PlayerWeapons& inv) {
  for (int i = 0; i < inv.slotCount(); ++i)
    if (WeaponBehavior* w = inv.weaponAt(i); w && w->weaponNumber == weaponNumber) {
      weaponObj = inv.slotObject(i);
      return w;
    }
  if (!warned_) {
    warned_ = true;
    eng::Log::warning("WeaponPickup " + gameObject().name() + ": no inventory slot holds weapon number " +
                      std::to_string(weaponNumber) + "; the pick-up is refused");
  }
  return nullptr;
}

int WeaponPickup::slotToDrop(const PlayerWeapons& inv) const {
  // Bare hands (slot 0) are never given up: they are what is left when nothing else is owned.
  auto droppable = [&](int i) {
    const WeaponBehavior* b = inv.weaponAt(i);
    return i != 0 && b && b->haveWeapon && b->droppable && !b->unarmed;
  };
  const int n = inv.slotCount();
  if (droppable(inv.currentWeapon)) return inv.currentWeapon;
  // Goes up from the weapon in hand, then from 0: with five slots and slot 3 in hand but not
  // droppable, slot 4 is tried before 1 and 2. A negative currentWeapon starts at 0.
  for (int i = std::max(inv.currentWeapon, 0); i < n; ++i)
    if (droppable(i)) return i;
  for (int i = 0; i < n; ++i)
    if (droppable(i)) return i;
  return -1;
}

bool WeaponPickup::PickUpItem() {
  PlayerWeapons* inv = inventory();
  if (!inv) return false;
  WeaponBehavior* w = offered(*inv);
  if (!w) return false;
  if (w->haveWeapon) {
    // Only a single-use pick-up refills, and only a weapon without a melee swing delay; otherwise
    // the item stays and fullSound plays.
    if (w->ammo < w->maxAmmo && removeOnUse && w->melee.meleeSwingDelay == 0) {
      // The reserve is capped: 50 rounds plus a clip of 30 with a limit of 60 gives 60, and the
      // pick-up is still used up.
      w->ammo = std::min(w->ammo + w->bulletsPerClip, w->maxAmmo);
      RemovePickup();
      return true;
    }
    playSound(fullSound, transform().position());
    return false;
  }
  if (inv->totalWeapons >= inv->maxWeapons && w->addsToTotalWeaps) {
    int drop = slotToDrop(*inv);
    if (drop < 0) {
      // Nothing the player owns may be given up: the weapon stays where it lies.
      playSound(fullSound, transform().position());
      return false;
    }
    weaponToDrop = drop;
    WeaponBehavior* give = inv->weaponAt(drop);
    // When the new weapon comes from an endless source, or either weapon is marked dropWillDupe,
    // the old one is just marked as not owned and DropWeapon is not called.
    if (removeOnUse && !w->melee.dropWillDupe && !give->melee.dropWillDupe) {
      inv->DropWeapon(drop);
    } else {
      give->haveWeapon = false;
      give->melee.dropWillDupe = false;
    }
  }
  w->haveWeapon = true;
  // Remembers an endless source, so that a later swap gives this weapon up without DropWeapon.
  w->melee.dropWillDupe = !removeOnUse;
  inv->selectWeapon(w->weaponNumber, false, false);
  inv->UpdateTotalWeapons();
  RemovePickup();
  return true;
}

void WeaponPickup::RemovePickup() {
  playSound(pickupSound, transform().position());
  if (removeOnUse) remove(gameObject());
}

void WeaponPickup::startDestroyWeapon(float waitTime) {
  startRoutine(DestroyWeapon(waitTime), "DestroyWeapon");
}

eng::Routine WeaponPickup::DestroyWeapon(float waitTime) {
  // The wait ends in the first frame where more than waitTime has passed, so even 0 lasts until
  // game time moves on. The removal does not depend on removeOnUse.
  startTime = eng::Time::time();
  while (eng::Time::time() - startTime <= waitTime) co_await eng::NextFrame{};
  remove(gameObject());
}

std::string WeaponPickup::usePrompt() const {
  PlayerWeapons* inv = inventory();
  if (!inv) return "";
  auto* self = const_cast<WeaponPickup*>(this);
  WeaponBehavior* w = self->offered(*inv);
  if (!w) return "";
  const std::string name = weaponObj ? weaponObj->name() : "weapon";
  if (w->haveWeapon)
    return w->ammo < w->maxAmmo && removeOnUse && w->melee.meleeSwingDelay == 0
               ? "Use: take " + name + " ammunition"
               : name + ": ammo full";
  if (inv->totalWeapons >= inv->maxWeapons && w->addsToTotalWeaps) {
    int drop = slotToDrop(*inv);
    if (drop < 0) return "Cannot carry " + name;
    eng::Object* o = inv->slotObject(drop);
    return "Use: swap " + (o ? o->name() : std::string("weapon")) + " for " + name;
  }
  return "Use: pick up " + name;
}

std::string WeaponPickup::reticlePicture() const {
  PlayerWeapons* inv = inventory();
  if (!inv) return weaponPickupReticle;
  WeaponBehavior* w = const_cast<WeaponPickup*>(this)->offered(*inv);
  if (!w) return noPickupReticle;
  if (!w->haveWeapon && inv->totalWeapons >= inv->maxWeapons && w->addsToTotalWeaps)
    return slotToDrop(*inv) < 0 ? noPickupReticle : swapReticle;
  return weaponPickupReticle;
}
