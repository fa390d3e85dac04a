/*
 * Breaks a prop in one pass and removes it later. The hit that uses up the hit points emits the
 * particles, hides the renderers, switches the box collider off and sets `broken`; from there the
 * object is either destroyed on the spot or left, invisible, to the CleanUp routine until its
 * particles are gone. Bullet marks stuck to it are handed back before either removal.
 */
#include "world/BreakableObject.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "player/PlayAudioAtPos.h"
#include "world/ExplosiveObject.h"

TORVANE_REGISTER_COMPONENT(BreakableObject)

void BreakableObject::describe(eng::ClassBuilder<BreakableObject>& c) {
  c.field("hitPoints", &BreakableObject::hitPoints, "damage it takes before it breaks");
  c.op("ApplyDamage", &BreakableObject::ApplyDamageAmount);
}

void BreakableObject::awake() {
  // A particle system that is already assigned is kept; the search only fills an empty reference.
  if (!breakParticles) breakParticles = gameObject().getComponentInChildren<eng::ParticleSystem>(true);
}

void BreakableObject::ApplyDamageAmount(float damage) {
  hitPoints -= damage;
  // With 150 hit points, hits of 100 and 60 leave 50 and then -10, and the second one breaks it.
  // Later hits still lower the number, but `broken` stops a second burst and a second CleanUp.
  if (hitPoints > 0 || broken) return;
  eng::ParticleSystem* ps = breakParticles.get();
  // The emission rate serves as the size of a single burst: 12.6 emits 13 particles.
  if (ps) ps->emit(static_cast<int>(std::lround(ps->emissionRate)));
  eng::AudioSource* src = getComponent<eng::AudioSource>();
  const float ts = eng::Time::timeScale();
  if (src) src->pitch = eng::Random::Range(0.95f * ts, ts);
  for (auto* r : gameObject().getComponents<eng::MeshRenderer>()) r->setEnabled(false);
  if (auto* box = getComponent<eng::BoxCollider>()) box->setEnabled(false);
  broken = true;
  eng::RunReport::set("events.breakable_broken", static_cast<double>(eng::Time::timeSinceLevelLoad()));
  if (!ps) {
    // Nothing to wait for: the sound goes on from where it stood and the object goes now.
    if (src) PlayAudioAtPos::PlayClipAt(src->clip(), transform().position(), src->volume, src->spatialBlend,
                                        src->pitch, src->minDistance, src->maxDistance);
    // The marks hang below this object and would be destroyed with it.
    ExplosiveObject::releaseMarks(gameObject());
    eng::World::instance().destroy(&gameObject());
    return;
  }
  if (src) src->play();
  startRoutine(CleanUp(), "CleanUp");
}

eng::Routine BreakableObject::CleanUp() {
  for (;;) {
    ExplosiveObject::releaseMarks(gameObject());
    eng::ParticleSystem* ps = breakParticles.get();
    // The burst was emitted before this routine started, so a count of 0 means the particles have
    // died out, not that they are still to come.
    if (!ps || ps->particleCount() == 0) break;
    co_await eng::WaitForSeconds{0.1f};
  }
  eng::RunReport::set("events.breakable_removed", static_cast<double>(eng::Time::timeSinceLevelLoad()));
  eng::World::instance().destroy(&gameObject());
}
