/*
 * Carries a pooled shell through two phases after launch(): a ride, in which update() places it by
 * hand relative to the eject point, and a free flight, in which the rigid body takes over.
 * launch() resets the phase flags and the start time that both the ride and the lifetime are
 * measured from, so it has to run again for every reuse of a pooled shell. Contacts count once the
 * ride is over, and the first one uses up the sound. When the lifetime has passed, the object goes
 * back to the pool under the index given to launch().
 */
#include "player/ShellEjection.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "player/PelObjectPool.h"
#include "player/PlayAudioAtPos.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(ShellEjection)

void ShellEjection::describe(eng::ClassBuilder<ShellEjection>& c) {
  c.field("shellSounds", &ShellEjection::shellSounds, "audio library clips, one played at the first landing");
  c.field("shellDuration", &ShellEjection::shellDuration, "time before the shell returns to the pool")
      .unit("s");
}

void ShellEjection::launch(eng::Object* ejectPoint, const eng::Vec3& impulse, float rideTime, int duration,
                           int poolIndex, float rotUp, float rotSide) {
  followObj = ejectPoint;
  ejectImpulse = impulse;
  shellParentTime = rideTime;
  shellDuration = duration;
  shellPoolIndex = poolIndex;
  shellRotateUp = rotUp;
  shellRotateSide = rotSide;
  startTime = eng::Time::time();
  parentState = true;
  soundState = false;
  // The offset is stored in the eject point's local space, so the shell must already stand at its
  // start position when launch() is called; later moves and turns of the weapon then carry it
  // along.
  if (ejectPoint) followOffset = ejectPoint->transform().inverseTransformPoint(transform().position());
  if (auto* rb = getComponent<eng::Rigidbody>()) {
    // Kinematic during the ride, so that physics does not fight the positions written by update().
    rb->setIsKinematic(true);
    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({0, 0, 0});
  }
}

void ShellEjection::update() {
  float now = eng::Time::time();
  if (parentState) {
    // Rides with the weapon, already drifting out along the ejection direction.
    if (eng::Object* f = followObj.get()) {
      float t = now - startTime;
      // The drift covers four impulse lengths per second: 0.25 s into the ride the shell is one
      // whole ejectImpulse away from the carried point.
      transform().setPosition(f->transform().transformPoint(followOffset) + ejectImpulse * (t * 4.0f));
      transform().setRotation(f->transform().rotation());
    }
    // Tested outside the eject point check, so the ride ends on time even when the weapon object
    // is gone.
    if (now - startTime >= shellParentTime) {
      parentState = false;
      if (auto* rb = getComponent<eng::Rigidbody>()) {
        rb->setIsKinematic(false);
        rb->addForce(ejectImpulse, eng::ForceMode::Impulse);
        rb->addRelativeTorque({eng::Random::Range(-shellRotateUp, shellRotateUp),
                               eng::Random::Range(-shellRotateSide, shellRotateSide), 0},
                              eng::ForceMode::Impulse);
      }
    }
  }
  if (now - startTime > shellDuration) release();
}

void ShellEjection::onCollisionEnter(const eng::Collision&) {
  // A contact during the ride returns before soundState is set, so touching the gun does not use
  // up the landing sound.
  if (soundState || parentState) return;
  soundState = true;
  if (!PlayerPref::IsSoundOn || shellSounds.empty()) return;
  const std::string& clip = shellSounds[eng::Random::Range(0, static_cast<int>(shellSounds.size()))];
  if (auto c = eng::AudioLibrary::get(clip))
    PlayAudioAtPos::PlayClipAt(c, transform().position(), 0.35f, 1, 1.6f, 1, 20);
}

void ShellEjection::release() {
  if (PelObjectPool* pool = PelObjectPool::instance.get())
    pool->RecyclePooledObj(shellPoolIndex, &gameObject());
  else
    gameObject().setActive(false);
}
