/*
 * Turns a twist axis, a swing axis and three angle limits into a Bullet cone-twist constraint. The
 * setters refuse bad values and report good ones through changed(). checkSettings judges the
 * stored values as a whole, localFrame orients the constraint's axes, and makeConstraint creates
 * it with limits in radians.
 */
#include "platform/physics/CharacterJoint.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

namespace {
// Bullet's cone grows unstable near a half turn.
constexpr float kMaxLimit = 170;  // degrees
bool limitValid(float v) {
  return std::isfinite(v) && v >= 0 && v <= kMaxLimit;
}
}  // namespace

// A vector parallel to axis is accepted here, since axis has its own setter and either may change
// first; checkSettings rejects the pair.
void CharacterJoint::setSwingAxis(const Vec3& local) {
  if (!math::isFinite(local) || glm::length(local) < 1e-6f) {
    Log::warning("physics: " + who() + ".swingAxis must be finite and not zero; unchanged");
    return;
  }
  swingAxis_ = local;
  changed();
}

void CharacterJoint::setLimits(float twist, float swing1, float swing2) {
  // All three are tested before any is stored, so one bad limit leaves the whole set as it was.
  if (!limitValid(twist) || !limitValid(swing1) || !limitValid(swing2)) {
    Log::warning("physics: " + who() + ": limits must be 0..170 degrees; unchanged");
    return;
  }
  twistLimit_ = twist;
  swing1Limit_ = swing1;
  swing2Limit_ = swing2;
  changed();
}

// Repeats the setters' tests because describe binds the fields straight to the members, not to the
// setters.
bool CharacterJoint::checkSettings() const {
  if (!limitValid(twistLimit_) || !limitValid(swing1Limit_) || !limitValid(swing2Limit_)) {
    Log::warning("physics: " + who() + ": limits must be 0..170 degrees; joint not made");
    return false;
  }
  if (!math::isFinite(swingAxis_) || glm::length(swingAxis_) < 1e-6f) {
    Log::warning("physics: " + who() + ".swingAxis must be finite and not zero; joint not made");
    return false;
  }
  // The absolute value makes opposite directions count as parallel too. A cosine of 0.999 is about
  // 2.6 degrees, closer than which the swing axis gives no dependable second direction. The length
  // test above keeps normalize from dividing by zero.
  const float c = std::abs(glm::dot(glm::normalize(swingAxis_), glm::normalize(axis_)));
  if (c > 0.999f) {
    Log::warning("physics: " + who() + ".swingAxis must not be parallel to axis; joint not made");
    return false;
  }
  return true;
}

Quat CharacterJoint::localFrame() const {
  // Bullet twists about the frame's X axis; Y is the swing axis.
  return jointFrame(axis_, swingAxis_);
}

std::unique_ptr<btTypedConstraint> CharacterJoint::makeConstraint(btRigidBody& connected, btRigidBody& own,
                                                                  const btTransform& inConnected,
                                                                  const btTransform& inOwn) const {
  auto c = std::make_unique<btConeTwistConstraint>(connected, own, inConnected, inOwn);
  // Bullet's first swing span is about the frame's Z axis, the second about Y. A zero span locks
  // that direction hard enough to jitter: keep a sliver of play.
  const float minSpan = 0.5f * math::kDeg2Rad;
  // Swing2 goes first to match Bullet's order. Limits of twist 20, swing1 40 and swing2 0 are
  // passed as 0.5, 40 and 20 degrees, in radians.
  c->setLimit(std::max(swing2Limit_ * math::kDeg2Rad, minSpan),
              std::max(swing1Limit_ * math::kDeg2Rad, minSpan),
              std::max(twistLimit_ * math::kDeg2Rad, minSpan));
  return c;
}

void CharacterJoint::describe(ClassBuilder<CharacterJoint>& c) {
  c.field("swingAxis", &CharacterJoint::swingAxis_, "first swing axis in this object's local space");
  c.field("twistLimit", &CharacterJoint::twistLimit_, "twist allowed either way about axis")
      .unit("degrees")
      .range(0, kMaxLimit);
  c.field("swing1Limit", &CharacterJoint::swing1Limit_, "swing allowed about swingAxis")
      .unit("degrees")
      .range(0, kMaxLimit);
  c.field("swing2Limit", &CharacterJoint::swing2Limit_, "swing allowed about axis × swingAxis")
      .unit("degrees")
      .range(0, kMaxLimit);
}

TORVANE_REGISTER_COMPONENT(CharacterJoint)

}  // namespace eng
