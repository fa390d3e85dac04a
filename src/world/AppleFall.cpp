/*
 * Lets a hanging body drop once: hits and collisions both end in fall(), which takes the body's
 * gravity flag as the sign that it has already happened.
 */
#include "world/AppleFall.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

TORVANE_REGISTER_COMPONENT(AppleFall)

void AppleFall::describe(eng::ClassBuilder<AppleFall>& c) { c.op("ApplyDamage", &AppleFall::ApplyDamageAmount); }

void AppleFall::ApplyDamageAmount(float) { fall(); }

void AppleFall::onCollisionEnter(const eng::Collision&) { fall(); }

void AppleFall::fall() {
  eng::Rigidbody* rb = getComponent<eng::Rigidbody>();
  if (!rb || rb->useGravity()) return;
  if (auto* src = getComponent<eng::AudioSource>()) {
    const float ts = eng::Time::timeScale();
    // At time scale 0.5 the pitch lies between 0.375 and 0.5, so slow motion deepens the sound.
    src->pitch = eng::Random::Range(0.75f * ts, ts);
    src->play();
  }
  rb->setUseGravity(true);
  // A resting body may be asleep in the simulation; it has to be woken for gravity to act on it.
  rb->wakeUp();
  fallen_ = true;
}
