/*
 * Holds the settings shared by all joints and reports them to the physics world. Setters store a
 * value and call changed(), which notifies the world only while link_ is set. Derived joints
 * supply the frame, the checks and the Bullet constraint through virtual methods. jointFrame is
 * the common helper that turns two directions into a rotation.
 */
#include "platform/physics/Joint.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

using physics_detail::PhysicsWorld;

// A link still set here has to be dropped by the world before this object goes away.
Joint::~Joint() {
  if (link_)
    if (PhysicsWorld* w = PhysicsWorld::current()) w->jointDisabled(*this);
}

std::string Joint::who() const {
  return "\"" + gameObject().path() + "\" " + componentClass().name;
}

void Joint::onEnable() {
  // Cleared before the world is told, so enabling a broken joint again starts it as unbroken.
  broken_ = false;
  if (PhysicsWorld* w = PhysicsWorld::current()) w->jointEnabled(*this);
}

void Joint::onDisable() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->jointDisabled(*this);
}

void Joint::onDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->jointDisabled(*this);
}

void Joint::changed() {
  if (link_)
    if (PhysicsWorld* w = PhysicsWorld::current()) w->jointChanged(*this);
}

bool Joint::isActive() const {
  if (PhysicsWorld* w = PhysicsWorld::current()) {
    // Flushing first lets the answer reflect changes made since the last step.
    w->flush();
    return w->jointActive(*this);
  }
  return false;
}

// Null without a link, and also when the link holds no constraint, so callers must check or call
// isActive first.
btTypedConstraint* Joint::constraint() const {
  return link_ ? link_->constraint.get() : nullptr;
}

void Joint::setConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  changed();
}

void Joint::setAnchor(const Vec3& local) {
  if (!math::isFinite(local)) {
    Log::warning("physics: " + who() + ".anchor must be finite; unchanged");
    return;
  }
  anchor_ = local;
  changed();
}

void Joint::setAxis(const Vec3& local) {
  // The length limit keeps later normalize calls from dividing by zero; the vector is stored as
  // given, not normalised.
  if (!math::isFinite(local) || glm::length(local) < 1e-6f) {
    Log::warning("physics: " + who() + ".axis must be finite and not zero; unchanged");
    return;
  }
  axis_ = local;
  changed();
}

void Joint::setBreakForce(float newtons) {
  // NaN fails this test but infinity passes, meaning a joint that no force breaks.
  if (!(newtons > 0)) {
    Log::warning("physics: " + who() + ".breakForce must be above 0; unchanged");
    return;
  }
  breakForce_ = newtons;
  changed();
}

void Joint::setEnableCollision(bool on) {
  if (enableCollision_ == on) return;
  enableCollision_ = on;
  changed();
}

Quat Joint::localFrame() const {
  // The hint switches before it lines up with the axis: an axis along X uses kUp, one along Y uses
  // kForward.
  return jointFrame(axis_, std::abs(glm::normalize(axis_).y) < 0.9f ? math::kUp : math::kForward);
}

std::unique_ptr<btTypedConstraint> Joint::makeConstraint(btRigidBody&, btRigidBody&, const btTransform&,
                                                         const btTransform&) const {
  Log::warning("physics: " + who() +
               ": a plain Joint ties nothing; use a FixedJoint, HingeJoint or "
               "CharacterJoint");
  return nullptr;
}

Quat jointFrame(const Vec3& xIn, const Vec3& yHint) {
  const Vec3 x = glm::normalize(xIn);
  // Removes the part of the hint that lies along x. With x = (1,0,0) and a hint of (1,1,0), y
  // becomes (0,1,0).
  Vec3 y = yHint - x * glm::dot(x, yHint);
  // A hint parallel to x leaves almost nothing, and normalising that would give noise or NaN.
  if (glm::length(y) < 1e-4f) {
    // Any perpendicular: the world axis least aligned with x.
    const Vec3 a = std::abs(x.x) < 0.6f ? math::kRight : (std::abs(x.y) < 0.6f ? math::kUp : math::kForward);
    y = a - x * glm::dot(x, a);
  }
  y = glm::normalize(y);
  // The order x × y makes the axes right-handed, which quat_cast needs to read the matrix as a
  // rotation.
  const Vec3 z = glm::cross(x, y);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

void Joint::describe(ClassBuilder<Joint>& c) {
  c.field("connectedBody", &Joint::connectedBody_, "the other rigid body (a path to its object)");
  c.field("anchor", &Joint::anchor_, "pivot in this object's local space").unit("m");
  c.field("axis", &Joint::axis_, "main axis in this object's local space (hinge axis, twist axis)");
  c.field("breakForce", &Joint::breakForce_, "force that breaks the joint; leave out for unbreakable")
      .unit("N")
      .range(1e-6, std::numeric_limits<double>::infinity());
  c.field("enableCollision", &Joint::enableCollision_, "the two bodies still collide with each other");
}

TORVANE_REGISTER_COMPONENT(Joint)

}  // namespace eng
