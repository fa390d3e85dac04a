#pragma once
// A land mine: the main object (box collider, model, audio source) with a trigger sphere child that
// carries a second MineExplosion marked `isRadiusCollider`. Something solid stepping into the
// sphere arms a beep and the mine goes off `damageDelay` later; a shot sets it off at once, without
// a beep, and its blast follows `damageDelay` after the explosion. Every collider on `blastMask` in
// line of the mine within 1.5 × `radius` takes the full `explosionDamage` — the player, characters,
// zombies and other explosives alike. The mine is removed after its blast, never before it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "player/WeaponHitReceiver.h"

namespace eng {
class MiniMapMarker;
class Collider;
}  // namespace eng
class WeaponEffects;

class MineExplosion : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(MineExplosion, eng::Component)

 public:
  eng::Ref<WeaponEffects> WeaponEffectsComponent;
  float explosionDamage = 200.0f;
  float damageDelay = 0.2f;
  float blastForce = 15.0f;
  std::string explosionFX = "explosion";
  std::string beepFx;
  float radius = 1.0f;  // main object: the first sphere collider's radius at or below it, when created
  bool isRadiusCollider = false;
  int blastMask = -1;
  int initPosMask = 1;
  bool audioPlayed = false, triggered = false, detonated = false;
  eng::Ref<eng::MiniMapMarker> MMIcon;
  float removeDelay = 0.2f;

  static void describe(eng::ClassBuilder<MineExplosion>& c);
  void awake() override;
  void onTriggerEnter(eng::Collider& other) override;

  void takeHit(const WeaponHit& h) override { ApplyDamageAmount(h.damage); }
  void ApplyDamageAmount(float damage);

  bool blasted() const { return blasted_; }

 private:
  eng::Routine Detonate();
  eng::Routine CleanUp();
  void settle();
  void explode(const eng::Vec3& at);
  void blast(const eng::Vec3& at);
  eng::Collider* ownCollider() const;
  bool blasted_ = false;
};
