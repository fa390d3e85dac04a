/*
 * Connects the shared pick-up logic to the player's thirst: whether it counts, how high it stands
 * and how it changes.
 */
#include "player/DrinkPickup.h"

#include "player/FPSPlayer.h"

TORVANE_REGISTER_COMPONENT(DrinkPickup)

void DrinkPickup::describe(eng::ClassBuilder<DrinkPickup>& c) {
  c.field("removeOnUse", &DrinkPickup::removeOnUse, "disappears when used");
  c.field("pickupSound", &DrinkPickup::pickupSound, "clip played when used");
  c.field("fullSound", &DrinkPickup::fullSound, "clip played when not needed");
  c.field("thirstToRemove", &DrinkPickup::thirstToRemove, "thirst points taken off").range(0, 1000);
  c.field("healthToRestore", &DrinkPickup::healthToRestore, "health restored")
      .unit("hit points")
      .range(0, 1000);
  c.field("reticle", &DrinkPickup::reticle, "reticle picture over it");
  c.op("PickUpItem", &DrinkPickup::PickUpItem);
}

bool DrinkPickup::needUsed(const FPSPlayer& p) const {
  return p.usePlayerThirst;
}
float DrinkPickup::needPoints(const FPSPlayer& p) const {
  return p.thirstPoints;
}
void DrinkPickup::changeNeed(FPSPlayer& p, float amount) const {
  // Takes a signed amount, negative to quench. UpdateThirst keeps the result within
  // 0..maxThirstPoints, restarts the thirst clock and ignores a dead player.
  p.UpdateThirst(amount);
}
