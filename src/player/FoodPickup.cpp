/*
 * Ties the shared consumable pickup to the player's hunger: the overrides tell whether hunger is
 * in use, read the current points and change them.
 */
#include "player/FoodPickup.h"

#include "player/FPSPlayer.h"

TORVANE_REGISTER_COMPONENT(FoodPickup)

void FoodPickup::describe(eng::ClassBuilder<FoodPickup>& c) {
  c.field("removeOnUse", &FoodPickup::removeOnUse, "disappears when used");
  c.field("pickupSound", &FoodPickup::pickupSound, "clip played when used");
  c.field("fullSound", &FoodPickup::fullSound, "clip played when not needed");
  c.field("hungerToRemove", &FoodPickup::hungerToRemove, "hunger points taken off").range(0, 1000);
  c.field("healthToRestore", &FoodPickup::healthToRestore, "health restored")
      .unit("hit points")
      .range(0, 1000);
  c.field("reticle", &FoodPickup::reticle, "reticle picture over it");
  c.op("PickUpItem", &FoodPickup::PickUpItem);
}

bool FoodPickup::needUsed(const FPSPlayer& p) const {
  return p.usePlayerHunger;
}
float FoodPickup::needPoints(const FPSPlayer& p) const {
  return p.hungerPoints;
}
// The amount reaches UpdateHunger() as given, so its sign is the caller's choice; pointsToRemove()
// hands out hungerToRemove just as it is set.
void FoodPickup::changeNeed(FPSPlayer& p, float amount) const {
  p.UpdateHunger(amount);
}
