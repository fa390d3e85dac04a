/*
 * Builds a Bullet hinge from the joint's axis and optional angle limits, and reads the current
 * angle back. Bullet's angle has the opposite sign to this component's, so makeConstraint and
 * angle() both negate; changing one without the other would make limits and readings disagree.
 */
#include "platform/physics/HingeJoint.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

namespace {
bool limitsValid(float lo, float hi) {
  // Equal limits are allowed, which leaves a single permitted angle. NaN and infinity fail
  // isfinite.
  return std::isfinite(lo) && std::isfinite(hi) && lo >= -180 && hi <= 180 && lo <= hi;
}
}  // namespace

void HingeJoint::setLimits(bool use, float minDegrees, float maxDegrees) {
  // The angles are checked even when use is false, so stored limits stay valid for switching on
  // later.
  if (!limitsValid(minDegrees, maxDegrees)) {
    Log::warning("physics: " + who() +
                 ": limits must satisfy -180 <= minAngle <= maxAngle <= 180; unchanged");
    return;
  }
  useLimits_ = use;
  minAngle_ = minDegrees;
  maxAngle_ = maxDegrees;
  changed();
}

bool HingeJoint::checkSettings() const {
  if (limitsValid(minAngle_, maxAngle_)) return true;
  Log::warning("physics: " + who() +
               ": limits must satisfy -180 <= minAngle <= maxAngle <= 180; joint not made");
  return false;
}

Quat HingeJoint::localFrame() const {
  // Bullet turns a hinge about its frame's Z axis: X is any perpendicular, Y = axis × X.
  const Vec3 z = glm::normalize(axis_);
  // The hint must not lie along z, or x would come out as a zero vector. For an axis along X, kUp
  // is used: x becomes the Y axis, y = z × x the Z axis, and x × y gives X back as the hinge axis.
  const Vec3 hint = std::abs(z.x) < 0.9f ? math::kRight : math::kUp;
  const Vec3 x = glm::normalize(hint - z * glm::dot(z, hint));
  return jointFrame(x, glm::cross(z, x));
}

std::unique_ptr<btTypedConstraint> HingeJoint::makeConstraint(btRigidBody& connected, btRigidBody& own,
                                                              const btTransform& inConnected,
                                                              const btTransform& inOwn) const {
  auto h = std::make_unique<btHingeConstraint>(connected, own, inConnected, inOwn);
  // Bullet measures the connected frame against this body's, the opposite sign of our angle. No
  // bounce off a limit: a limb stops there.
  if (useLimits_) h->setLimit(-maxAngle_ * math::kDeg2Rad, -minAngle_ * math::kDeg2Rad, 0.9f, 0.3f, 0.0f);
  return h;
}

float HingeJoint::angle() const {
  // isActive flushes the world before constraint() is read, so keep this order; the early return
  // also avoids using a null constraint.
  if (!isActive()) return 0;
  auto* h = static_cast<btHingeConstraint*>(constraint());
  return -h->getHingeAngle() * math::kRad2Deg;
}

void HingeJoint::describe(ClassBuilder<HingeJoint>& c) {
  c.field("useLimits", &HingeJoint::useLimits_, "keep the angle within minAngle..maxAngle");
  c.field("minAngle", &HingeJoint::minAngle_, "lowest angle from the rest pose")
      .unit("degrees")
      .range(-180, 180);
  c.field("maxAngle", &HingeJoint::maxAngle_, "highest angle from the rest pose")
      .unit("degrees")
      .range(-180, 180);
}

TORVANE_REGISTER_COMPONENT(HingeJoint)

}  // namespace eng
