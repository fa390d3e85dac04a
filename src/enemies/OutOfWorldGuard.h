#pragma once
// Catches whatever has left the level: below the lowest collider of the scene (less `margin`) there
// is nothing to land on, so a body down there would fall for ever. The player (the walker on this
// object) is put back on the navmesh next to where it last stood on the ground, with no damage; a
// character with a navmesh agent is removed without counting as a kill, and the mission's enemy
// total drops by one so that it can still be completed. Each case writes a log line.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class FPSRigidBodyWalker;
namespace eng {
class Object;
}

class OutOfWorldGuard : public eng::Component {
  TORVANE_COMPONENT(OutOfWorldGuard, eng::Component)

 public:
  float margin = 10.0f;         // metres below the lowest collider
  float enemyInterval = 1.0f;   // seconds between looks at the characters
  float searchRadius = 6.0f;    // metres around the last ground for a navmesh point
  float groundAge = 0.5f;       // seconds: without a navmesh, the put-back is the ground stood on this long ago

  static void describe(eng::ClassBuilder<OutOfWorldGuard>& c);
  void awake() override;
  void fixedUpdate() override;

  // Height below which nothing of the scene is left; -infinity in a scene without colliders.
  // Measured once, at the first step (the level's own colliders are all there by then).
  float killHeight();
  // The lowest point of the scene's fixed colliders (those not on a moving body), metres.
  static float lowestCollider();
  const eng::Vec3& lastGround() const { return lastGround_; }

 private:
  void putBack(eng::Vec3 from);
  void removeFallenCharacters(float below);
  static void removeFallen(eng::Object& character);

  eng::Ref<FPSRigidBodyWalker> walker_;
  eng::Vec3 lastGround_{0};
  // Ground stood on at least groundAge ago (the latest can be the very edge the player slipped off).
  eng::Vec3 olderGround_{0}, pendingGround_{0};
  float pendingSince_ = 0;
  float killHeight_ = 0;
  bool measured_ = false;
  float nextEnemyCheck_ = 0;
};
