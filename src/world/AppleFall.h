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

  Role hitRole() const override { return Role::AppleFall; }
  void ApplyDamage(float damage, const eng::Vec3&, const eng::Vec3&, eng::Transform*, bool, bool, eng::Rigidbody*,
                   float) override {
    ApplyDamageAmount(damage);
  }
  void ApplyDamageAmount(float damage);

  bool fallen() const { return fallen_; }

 private:
  void fall();
  bool fallen_ = false;
};
