#pragma once
// A drink: takes thirst points off the player and heals a little (see ConsumablePickup).
#include "player/ConsumablePickup.h"

class DrinkPickup : public ConsumablePickup {
  TORVANE_COMPONENT(DrinkPickup, eng::Component)

 public:
  int thirstToRemove = 15;
  static void describe(eng::ClassBuilder<DrinkPickup>& c);

 protected:
  bool needUsed(const FPSPlayer& p) const override;
  float needPoints(const FPSPlayer& p) const override;
  void changeNeed(FPSPlayer& p, float amount) const override;
  int pointsToRemove() const override { return thirstToRemove; }
  const char* itemName() const override { return "drink"; }
};
