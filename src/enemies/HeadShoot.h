#pragma once
// A zombie's head collider: a hit here counts a headshot into the profile and then does the same
// damage as a body hit to the zombie it belongs to.
#include "platform/core/Component.h"
#include "player/WeaponHitReceiver.h"

class AI_For_Zombie;

class HeadShoot : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(HeadShoot, eng::Component)

 public:
  static void describe(eng::ClassBuilder<HeadShoot>& c);

  void HeadShotf(float demange);

  // The zombie this head belongs to: the nearest one at or above the head collider.
  AI_For_Zombie* zombie() const;

  void takeHit(const WeaponHit& h) override { HeadShotf(h.damage); }
};
