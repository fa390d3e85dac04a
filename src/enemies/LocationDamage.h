#pragma once
// One body part of an armed character (a rigid body of its skeleton). The player's hits on it are
// scaled by the part's multiplier (heads hurt more) and counted under the part's name in the
// statistics when they kill; everyone else's hits pass on unscaled.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "player/WeaponHitReceiver.h"

namespace eng {
class Rigidbody;
}
class AI;
class GP_manager;

class LocationDamage : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(LocationDamage, eng::Component)

 public:
  eng::Ref<AI> AIComponent;
  float damageMultiplier = 1.0f;
  float damageForce = 2.75f;
  std::string headShot;
  bool headShotState = false;              // the kill sound has played
  float sloMoKillChance = 0;
  float sloMoTime = 0.9f;
  eng::Ref<eng::Rigidbody> thisRigidBody;  // the part's own body, taken when enabled
  std::string ShotArea = "BodyHit";
  eng::Ref<GP_manager> Ob_GPmanaer;        // the mission controller, taken when enabled
  // ---- tuning ----
  float headShotVolume = 0.6f;
  float headShotMaxAttackerDistance = 500000.0f;

  static void describe(eng::ClassBuilder<LocationDamage>& c);

  void onEnable() override;
  void onCollisionEnter(const eng::Collision& collision) override;

  void ApplyDamage(float damage, const eng::Vec3& attackDir, const eng::Vec3& attackerPos,
                   eng::Transform* attacker, bool isPlayer, bool isExplosion);

  // WeaponHitReceiver: the part takes the first six values; hits count while the AI is enabled.
  void takeHit(const WeaponHit& h) override {
    ApplyDamage(h.damage, h.direction, h.attackerPosition, h.attacker, h.byPlayer, h.explosion);
  }
  bool acceptsHits() const override;

 private:
  void ApplyDamageAmount(float damage);  // by name: an unscaled hit from no one in particular
};
