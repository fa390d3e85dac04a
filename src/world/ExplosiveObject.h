#pragma once
// Anything that explodes: barrels placed in a scene and thrown grenades (whose fuse detonates the
// grenade's explosive). Damage wears its hit points down; at 0 it detonates: after `damageDelay`
// the explosion shows, and the blast hurts what it can see within `radius`, falling off with
// distance, pushes rigid bodies and sets off other explosive things. Afterwards a scene object is
// removed and a pooled one (a grenade) goes back to the pool.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "player/WeaponHitReceiver.h"

namespace eng {
class AudioSource;
class Collider;
}  // namespace eng
class WeaponEffects;

class ExplosiveObject : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(ExplosiveObject, eng::Component)

 public:
  eng::Ref<WeaponEffects> WeaponEffectsComponent;
  float hitPoints = 100.0f;
  float initialHitPoints = 100.0f;
  float explosionDamage = 200.0f;
  float damageDelay = 0.2f;
  float explosionDamageAmt = 0;    // for the collider being processed
  float blastForce = 15.0f;
  float radius = 7.0f;
  int blastMask = -1;
  bool detonated = false;
  bool audioPlayed = false;
  int objectPoolIndex = 0;
  eng::Ref<eng::AudioSource> aSource;
  eng::Ref<eng::Collider> hitCollider;

  static void describe(eng::ClassBuilder<ExplosiveObject>& c);
  void awake() override;

  void takeHit(const WeaponHit& h) override { ApplyDamageAmount(h.damage); }
  void ApplyDamageAmount(float damage);
  void ExplosionBarral() { ApplyDamageAmount(200); }
  void ResetExplosiveObject();

  // Damage at `distance` metres from the centre.
  float damageAt(float distance) const;

  // Shared by the hazards: the player's effects (main camera → camera control → player), and the
  // bullet marks stuck below an object going back to the pool before the object goes.
  static WeaponEffects* playerEffects();
  static void releaseMarks(eng::Object& obj);
  static void showModel(eng::Object& obj, bool on);
  static void shakeView(const eng::Vec3& at);

 private:
  eng::Routine Detonate();
  eng::Routine CleanUp();
  void blast(const eng::Vec3& at);
};
