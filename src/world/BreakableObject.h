#pragma once
// A prop that shatters (glass panes, wooden planks): damage wears `hitPoints` down and at 0 it
// bursts into its particles with a break sound, hides and stops colliding; it is removed once the
// particles have died out, or at once when it has no particle system.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "player/WeaponHitReceiver.h"

namespace eng {
class ParticleSystem;
}

class BreakableObject : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(BreakableObject, eng::Component)

 public:
  float hitPoints = 150.0f;
  eng::Ref<eng::ParticleSystem> breakParticles;  // its own (at or below it), taken when created
  bool broken = false;

  static void describe(eng::ClassBuilder<BreakableObject>& c);
  void awake() override;

  void takeHit(const WeaponHit& h) override { ApplyDamageAmount(h.damage); }
  void ApplyDamageAmount(float damage);

 private:
  eng::Routine CleanUp();
};
