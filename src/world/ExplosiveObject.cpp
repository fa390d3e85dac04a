/*
 * Runs an explosion from the last hit to the removal of the object. ApplyDamageAmount starts
 * Detonate once; that routine waits, shows the effect, hides the model, plays the sound, calls
 * blast() and hands over to CleanUp, which waits for the sound and then destroys or recycles the
 * object. The flags `detonated` and `audioPlayed` carry the state between these steps, and
 * ResetExplosiveObject clears both for the next use. Other explosives caught in the blast are hit
 * through the same ApplyDamageAmount, so a chain spreads with each one's own delay.
 */
#include "world/ExplosiveObject.h"

#include "mission/GameLayers.h"
#include "enemies/CharacterDamage.h"
#include "enemies/LocationDamage.h"
#include "enemies/Sample.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"
#include "player/FadeOutDecals.h"
#include "player/PelObjectPool.h"
#include "player/WeaponEffects.h"
#include "profile/PlayerPref.h"
#include "profile/AccessOptions.h"

TORVANE_REGISTER_COMPONENT(ExplosiveObject)

void ExplosiveObject::describe(eng::ClassBuilder<ExplosiveObject>& c) {
  c.field("hitPoints", &ExplosiveObject::hitPoints, "damage it takes before it goes off");
  c.field("explosionDamage", &ExplosiveObject::explosionDamage, "damage at the centre of the blast");
  c.field("damageDelay", &ExplosiveObject::damageDelay, "delay from detonation to the blast")
      .unit("s")
      .range(0, 60);
  c.field("blastForce", &ExplosiveObject::blastForce, "push per unit of mass").range(0, 10000);
  c.field("radius", &ExplosiveObject::radius, "blast radius").unit("m").range(0.01, 1000);
  c.field("blastMask", &ExplosiveObject::blastMask, "layer bit mask the blast looks for");
  c.field("objectPoolIndex", &ExplosiveObject::objectPoolIndex, "0: placed in the scene; else its pool entry");
  c.op("ApplyDamage", &ExplosiveObject::ApplyDamageAmount);
  c.op("ExplosionBarral", &ExplosiveObject::ExplosionBarral);
  c.op("ResetExplosiveObject", &ExplosiveObject::ResetExplosiveObject);
}

void ExplosiveObject::awake() {
  // Remembers the configured value before any hit lowers it, so that a recycled object starts
  // again with full hit points.
  initialHitPoints = hitPoints;
  aSource = getComponent<eng::AudioSource>();
  WeaponEffectsComponent = playerEffects();
}

WeaponEffects* ExplosiveObject::playerEffects() {
  // The player's effects draw the explosion: main camera → its camera control → the player.
  if (eng::Camera* cam = eng::Camera::main())
    if (auto* cc = cam->gameObject().getComponent<CameraControl>())
      if (eng::Object* p = cc->playerObj.get())
        if (auto* fp = p->getComponent<FPSPlayer>())
          if (auto* fx = dynamic_cast<WeaponEffects*>(fp->WeaponEffectsComponent.get())) return fx;
  // Reached when any link of the chain above is missing, for example when there is no main camera.
  return eng::World::instance().findObjectOfType<WeaponEffects>();
}

void ExplosiveObject::releaseMarks(eng::Object& obj) {
  // Each mark goes back under its recorded parent, or to no parent when that is gone, and is
  // switched off; destroying `obj` then leaves it intact.
  for (FadeOutDecals* d : obj.getComponentsInChildren<FadeOutDecals>(true)) {
    eng::Object& mark = d->gameObject();
    if (eng::Object* home = d->parentObj.get()) mark.transform().setParent(&home->transform(), true);
    else mark.transform().setParent(nullptr, true);
    mark.setActive(false);
  }
}

float ExplosiveObject::damageAt(float distance) const {
  // Falls off linearly: 200 damage with a radius of 7 gives 100 at 3.5 m and 0 from 7 m on. The
  // clamp matters because a large collider can touch the sphere while its centre lies outside it.
  return explosionDamage * eng::math::clamp01(1.0f - distance / radius);
}

void ExplosiveObject::ApplyDamageAmount(float damage) {
  hitPoints -= damage;
  // Hits that arrive during the delay still lower the hit points, but `detonated` keeps them from
  // starting a second explosion.
  if (hitPoints <= 0 && !detonated) {
    detonated = true;
    startRoutine(Detonate(), "Detonate");
  }
}

void ExplosiveObject::ResetExplosiveObject() {
  detonated = false;
  audioPlayed = false;
  hitPoints = initialHitPoints;
  showModel(gameObject(), true);
}

void ExplosiveObject::shakeView(const eng::Vec3& at) {
  // The view (the main camera under the look rig, never the player's body) is knocked by a blast,
  // harder the closer it is; nothing beyond 30 m.
  eng::Camera* cam = eng::Camera::main();
  if (!cam || !AccessOptions::cameraShake()) return;
  const float d = glm::distance(cam->transform().position(), at);
  const float k = 1.0f - d / 30.0f;
  if (k <= 0) return;
  // At 15 m k is 0.5, which gives a punch of (-4.5, 2, 1.5) lasting 0.55 s.
  eng::Tween::punchRotation(cam->gameObject(), {-9.0f * k, 4.0f * k, 3.0f * k}, 0.35f + 0.4f * k);
}

void ExplosiveObject::showModel(eng::Object& obj, bool on) {
  // A model built from several parts (the drum, its rims and hazard band) hides as one.
  for (auto* r : obj.getComponentsInChildren<eng::MeshRenderer>(true)) r->setEnabled(on);
}

eng::Routine ExplosiveObject::Detonate() {
  co_await eng::WaitForSeconds{damageDelay};
  // Read after the wait, so a grenade that is still rolling explodes where it is now, not where it
  // was hit.
  const eng::Vec3 at = transform().position();
  if (WeaponEffects* fx = WeaponEffectsComponent.get()) fx->ExplosionEffect(at);
  shakeView(at);
  // Only the renderers go; the object itself must live on to play its sound and run CleanUp.
  showModel(gameObject(), false);
  if (eng::AudioSource* s = aSource.get()) {
    const float ts = eng::Time::timeScale();
    s->pitch = eng::Random::Range(0.75f * ts, ts);
    if (PlayerPref::IsSoundOn) s->play();
  }
  // Set even when no sound was played: CleanUp leaves its loop only once this is true.
  audioPlayed = true;
  blast(at);
  startRoutine(CleanUp(), "CleanUp");
}

void ExplosiveObject::blast(const eng::Vec3& at) {
  const auto found = eng::Physics::overlapSphere(at, radius, static_cast<eng::LayerMask>(blastMask),
                                                 eng::QueryTriggers::Ignore);
  // Kept as references and checked again on each turn, since a hit dealt earlier in the loop can
  // remove an object that comes later.
  std::vector<eng::Ref<eng::Collider>> colliders(found.begin(), found.end());
  for (auto& ref : colliders) {
    eng::Collider* col = ref.get();
    // Leaves out colliders on the exploding object itself.
    if (!col || &col->transform() == &transform()) continue;
    eng::Object& obj = col->gameObject();
    // Toward the middle of the collider, not its object's origin: a character's origin is at its
    // feet, and a ray from a grenade lying on the ground toward them meets the ground first.
    const eng::Vec3 to = col->bounds().center;
    eng::Vec3 dir = to - at;
    const float dist = glm::length(dir);
    // A centre that coincides with the blast has no direction, and dividing by its distance would
    // spoil the vector; the ray then points up instead.
    if (dist > 1e-4f) dir /= dist;
    // Trigger volumes (mine spheres, gas, pits) neither hide nor shield anything from a blast.
    auto hit = eng::Physics::raycast(at, dist > 1e-4f ? dir : eng::math::kUp, 2 * radius, eng::kAllLayers,
                                     eng::QueryTriggers::Ignore);
    if (!hit) continue;
    hitCollider = obj.getComponent<eng::Collider>();
    explosionDamageAmt = damageAt(dist);
    // The ray must meet this object's own collider first, so a wall in between shields it. Damage
    // below 1 is dropped too: with 200 damage and a radius of 7 that is beyond about 6.97 m. A
    // skipped object gets no push either.
    if (explosionDamageAmt < 1.0f || hit->collider != hitCollider.get()) continue;
    const WeaponHit blastHit{explosionDamageAmt, eng::Vec3(0), at, &transform(), false, true, nullptr, 0};
    switch (obj.layer()) {
      case layers::Default:
        // The names are tried in order and the first receiver that takes the hit ends the search;
        // that break leaves only this loop.
        for (const char* receiver : {"BreakableObject", "AppleFall", "ExplosiveObject", "MineExplosion"})
          if (WeaponHitReceiver::deliver(obj, receiver, "ApplyDamage", blastHit)) break;
        break;
      case layers::Player:
        PlayerPref::IsPickArmor = false;  // the blast costs the armour, not hit points
        break;
      case layers::Characters:
        if (auto* s = obj.getComponent<Sample>()) s->applyDamage(explosionDamageAmt);
        if (auto* cd = obj.getComponent<CharacterDamage>()) {
          cd->SetRagdollAnimation();
          cd->ApplyDamage(explosionDamageAmt, eng::Vec3(0), at, &transform(), false, true, nullptr, 0);
        }
        if (auto* ld = obj.getComponent<LocationDamage>())
          ld->ApplyDamage(explosionDamageAmt, eng::Vec3(0), at, &transform(), false, true);
        break;
      default:
        break;
    }
    // Checked again because the damage just dealt may have removed the object. The push comes
    // after the damage, so a fruit has already been given its gravity when it is thrown.
    if (eng::Object* o = ref ? &ref->gameObject() : nullptr)
      if (auto* rb = o->getComponent<eng::Rigidbody>())
        rb->addExplosionForce(blastForce * rb->mass(), at, radius, 3.0f, eng::ForceMode::Impulse);
  }
  // A barrel placed in the scene stops blocking at once (its own collider: a mesh or a box).
  if (objectPoolIndex == 0)
    if (auto* col = getComponent<eng::Collider>()) col->setEnabled(false);
}

eng::Routine ExplosiveObject::CleanUp() {
  for (;;) {
    eng::AudioSource* s = aSource.get();
    // With sound off or no audio source this ends on the first pass; otherwise it looks again
    // every 0.2 s until the clip is over.
    if (audioPlayed && (!s || !s->isPlaying())) break;
    co_await eng::WaitForSeconds{0.2f};
  }
  if (objectPoolIndex == 0) {
    releaseMarks(gameObject());
    eng::World::instance().destroy(&gameObject());
  } else {
    // Restored before it returns to the pool, so that the next user gets it visible, undetonated
    // and with full hit points.
    ResetExplosiveObject();
    if (PelObjectPool* pool = PelObjectPool::instance.get()) pool->RecyclePooledObj(objectPoolIndex, &gameObject());
  }
}
