#pragma once
// On every pooled spent case: rides along with the weapon for a moment so it leaves the gun
// naturally, then flies under physics with the ejection push and spin, clicks once when it first
// lands, and goes back to the pool after `shellDuration` seconds.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace eng {
class Rigidbody;
}

class ShellEjection : public eng::Component {
  TORVANE_COMPONENT(ShellEjection, eng::Component)

 public:
  std::vector<std::string> shellSounds = {"footstep_metal"};
  bool parentState = false, soundState = false;
  float rotateAmt = 0, shellRotateUp = 0.25f, shellRotateSide = 0.25f;
  int shellDuration = 5;
  float startTime = 0, shellParentTime = 0.5f;
  int shellPoolIndex = 0;
  eng::Vec3 ejectImpulse{0};
  eng::Ref<eng::Object> followObj;  // the weapon's ejection point while riding along
  eng::Vec3 followOffset{0};

  static void describe(eng::ClassBuilder<ShellEjection>& c);
  void update() override;
  void onCollisionEnter(const eng::Collision& c) override;
  // Starts a shell's life at the ejection point.
  void launch(eng::Object* ejectPoint, const eng::Vec3& impulse, float rideTime, int duration, int poolIndex,
              float rotUp, float rotSide);

 private:
  void release();
};
