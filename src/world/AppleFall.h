#pragma once
// A fruit hanging in a tree: its rigid body starts without gravity; the first hit of any strength,
// or the first thing that bumps into it, makes it fall with a sound. Later hits change nothing.
#include "platform/core/Component.h"
#include "player/WeaponHitReceiver.h"

class AppleFall : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(AppleFall, eng::Component)

 public:
  static void describe(eng::ClassBuilder<AppleFall>& c);
  void onCollisionEnter(const eng::Collision& c) override;

  void takeHit(const WeaponHit& h) override { ApplyDamageAmount(h.damage); }
  void ApplyDamageAmount(float damage);

  bool fallen() const { return fallen_; }

 private:
  void fall();
  bool fallen_ = false;
};
