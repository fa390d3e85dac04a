#pragma once
// Food: takes hunger points off the player and heals a little (see ConsumablePickup).
#include "player/ConsumablePickup.h"

class FoodPickup : public ConsumablePickup {
  TORVANE_COMPONENT(FoodPickup, eng::Component)

 public:
  int hungerToRemove = 15;
  static void describe(eng::ClassBuilder<FoodPickup>& c);

 protected:
  bool needUsed(const FPSPlayer& p) const override;
  float needPoints(const FPSPlayer& p) const override;
  void changeNeed(FPSPlayer& p, float amount) const override;
  int pointsToRemove() const override { return hungerToRemove; }
  const char* itemName() const override { return "eat"; }
};
