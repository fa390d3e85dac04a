/*
 * Keeps a simulated body's settings in plain fields and passes changes on to a Bullet rigid body
 * when one exists. The velocity getters read Bullet's values when body_ leads to one and the
 * stored fields otherwise. Setters that reject NaN or out-of-range input log a warning and leave
 * the old value. Velocity, force and sleep calls flush the physics world first and fetch the
 * Bullet body second. Enabling, disabling and switching kinematic mode report to the world through
 * rigidbodyChanged.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

using physics_detail::bt;
using physics_detail::PhysicsWorld;
using physics_detail::vec;

namespace {
btRigidBody* bodyOf(physics_detail::Proxy* p) {
  return p ? p->body() : nullptr;
}
// Must run before bodyOf in its callers, so that they see the proxy as flush leaves it. Returns
// null when there is no current world.
PhysicsWorld* flushed() {
  PhysicsWorld* w = PhysicsWorld::current();
  if (w) w->flush();
  return w;
}
}  // namespace

Rigidbody::~Rigidbody() = default;

void Rigidbody::onEnable() {
  // The field can only add bits: false leaves any rotation bits in constraints_ as they are.
  if (freezeRotationField_) constraints_ |= kFreezeRotation;
  if (!math::isFinite(initialVelocity_)) {
    Log::warning("physics: \"" + gameObject().path() + "\" Rigidbody.velocity must be finite; using 0");
    initialVelocity_ = Vec3(0);
  }
  // A velocity set before the start wins over the initial one, and once isStarted() is true,
  // enabling again does not apply initialVelocity_.
  if (!isStarted() && velocity_ == Vec3(0)) velocity_ = initialVelocity_;
  if (PhysicsWorld* w = PhysicsWorld::current()) w->rigidbodyChanged(*this);
}

void Rigidbody::onDisable() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->rigidbodyChanged(*this);
}

void Rigidbody::settingsChanged() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->rigidbodyChanged(*this);
}

bool Rigidbody::checkVector(const Vec3& v, const char* what) const {
  if (math::isFinite(v)) return true;
  Log::warning("physics: \"" + gameObject().path() + "\" Rigidbody: " + what + " is not finite; ignored");
  return false;
}

void Rigidbody::setMass(float kg) {
  // NaN fails kg > 0, so this form rejects it too.
  if (!(kg > 0) || !std::isfinite(kg)) {
    Log::warning("physics: \"" + gameObject().path() +
                 "\" Rigidbody.mass must be positive and finite; unchanged");
    return;
  }
  mass_ = kg;
  if (btRigidBody* b = bodyOf(body_); b && !isKinematic_) {
    btVector3 inertia;
    // Inertia depends on mass and shape, so it is computed anew; updateInertiaTensor then
    // refreshes the world-space inverse.
    b->getCollisionShape()->calculateLocalInertia(kg, inertia);
    b->setMassProps(kg, inertia);
    b->updateInertiaTensor();
    // Bullet keeps gravity as a force, mass times acceleration, so it is set again for the new
    // mass.
    if (useGravity_) b->setGravity(bt(Physics::gravity()));
  }
}

void Rigidbody::setDrag(float d) {
  if (!(d >= 0) || !std::isfinite(d)) {
    Log::warning("physics: \"" + gameObject().path() + "\" Rigidbody.drag must be 0 or more; unchanged");
    return;
  }
  drag_ = d;
  // Bullet scales velocity by (1 - damping)^dt, so 1 - exp(-drag) gives a decay of exp(-drag * dt)
  // whatever the step length. Drag 1 becomes damping 0.632 and leaves about 37% of the speed after
  // one second. setDamping takes both values, so the angular one is passed along unchanged.
  if (btRigidBody* b = bodyOf(body_)) b->setDamping(1.0f - std::exp(-drag_), 1.0f - std::exp(-angularDrag_));
}

void Rigidbody::setAngularDrag(float d) {
  if (!(d >= 0) || !std::isfinite(d)) {
    Log::warning("physics: \"" + gameObject().path() +
                 "\" Rigidbody.angularDrag must be 0 or more; unchanged");
    return;
  }
  angularDrag_ = d;
  if (btRigidBody* b = bodyOf(body_)) b->setDamping(1.0f - std::exp(-drag_), 1.0f - std::exp(-angularDrag_));
}

void Rigidbody::setUseGravity(bool on) {
  useGravity_ = on;
  if (btRigidBody* b = bodyOf(body_)) {
    if (on) {
      b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      b->setGravity(bt(Physics::gravity()));
    } else {
      // The flag stops the world from assigning its gravity to this body; zeroing the body's own
      // gravity removes what it already had.
      b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      b->setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body is not integrated, so without this it would hang in place when gravity comes
    // back.
    b->activate(true);
  }
}

void Rigidbody::setIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  if (btRigidBody* b = bodyOf(body_)) {
    // Read before the world is told of the change: leaving kinematic mode keeps the Bullet body's
    // velocity, entering it starts from zero.
    velocity_ = on ? Vec3(0) : vec(b->getLinearVelocity());
    angularVelocity_ = on ? Vec3(0) : vec(b->getAngularVelocity());
  }
  isKinematic_ = on;
  settingsChanged();
}

void Rigidbody::setFreezeRotation(bool on) {
  setConstraints(on ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

void Rigidbody::setConstraints(int k) {
  constraints_ = k;
  // True only when all three axes are frozen: 16 + 64 = 80 freezes X and Z, so the field is false
  // and the angular factor below is (0, 1, 0).
  freezeRotationField_ = (k & kFreezeRotation) == kFreezeRotation;
  if (btRigidBody* b = bodyOf(body_)) {
    b->setLinearFactor(
        btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
    b->setAngularFactor(
        btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
    // A zero factor blocks new torque but leaves the present spin, so that is cleared here.
    if ((k & kFreezeRotation) == kFreezeRotation) b->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void Rigidbody::setMaxAngularVelocity(float w) {
  if (!(w >= 0) || !std::isfinite(w)) {
    Log::warning("physics: \"" + gameObject().path() +
                 "\" Rigidbody.maxAngularVelocity must be 0 or more; unchanged");
    return;
  }
  maxAngularVelocity_ = w;
}

Vec3 Rigidbody::velocity() const {
  flushed();
  if (btRigidBody* b = bodyOf(body_)) return vec(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
  if (!checkVector(v, "velocity")) return;
  flushed();
  velocity_ = v;
  if (btRigidBody* b = bodyOf(body_); b && !isKinematic_) {
    b->setLinearVelocity(bt(v));
    // Zeroing the velocity of a sleeping body leaves it asleep.
    if (v != Vec3(0)) b->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  flushed();
  if (btRigidBody* b = bodyOf(body_)) return vec(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  if (!checkVector(w, "angular velocity")) return;
  flushed();
  Vec3 v = w;
  const float len = glm::length(v);
  // Shortens the vector and keeps its axis: with the default cap 7, (0, 14, 0) becomes (0, 7, 0).
  if (len > maxAngularVelocity_) v *= maxAngularVelocity_ / len;
  angularVelocity_ = v;
  if (btRigidBody* b = bodyOf(body_); b && !isKinematic_) {
    b->setAngularVelocity(bt(v));
    if (v != Vec3(0)) b->activate(true);
  }
}

Vec3 Rigidbody::position() const {
  return transform().position();
}

Vec3 Rigidbody::worldCenterOfMass() const {
  flushed();
  if (btRigidBody* b = bodyOf(body_)) return vec(b->getCenterOfMassPosition());
  return transform().position();
}

// Without a Bullet body, or while kinematic, the push is dropped, not stored for later. For mass 2
// and f of length 10, Force accelerates by 5 m/s^2 and Acceleration by 10 m/s^2 over the next
// step, while Impulse adds 5 m/s at once and VelocityChange 10 m/s.
void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  if (!checkVector(f, "force")) return;
  flushed();
  btRigidBody* b = bodyOf(body_);
  if (!b || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(bt(f));
      break;
    case ForceMode::Acceleration:
      b->applyCentralForce(bt(f * mass_));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(bt(f));
      break;
    case ForceMode::VelocityChange:
      // Setting the velocity directly skips Bullet's linear factor, so it is multiplied in to
      // leave frozen axes unchanged.
      b->setLinearVelocity(b->getLinearVelocity() + bt(f) * b->getLinearFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::addRelativeForce(const Vec3& f, ForceMode mode) {
  if (!checkVector(f, "force")) return;
  addForce(transform().rotation() * f, mode);
}

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  if (!checkVector(f, "force") || !checkVector(p, "force position")) return;
  flushed();
  btRigidBody* b = bodyOf(body_);
  if (!b || isKinematic_) return;
  // Bullet wants the lever arm from the centre of mass, in world axes, not the world point.
  const btVector3 rel = bt(p) - b->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(bt(f), rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(bt(f * mass_), rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(bt(f), rel);
      break;
    case ForceMode::VelocityChange:
      b->applyImpulse(bt(f * mass_), rel);
      break;
  }
  b->activate(true);
}

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
  if (!checkVector(t, "torque")) return;
  flushed();
  btRigidBody* b = bodyOf(body_);
  if (!b || isKinematic_) return;
  // Recovered from the world-space inverse for Acceleration mode: Bullet multiplies torque by that
  // inverse again, so the inertia cancels and t remains.
  const btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(bt(t));
      break;
    case ForceMode::Acceleration:
      b->applyTorque(inertia * bt(t));
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(bt(t));
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + bt(t) * b->getAngularFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::addRelativeTorque(const Vec3& t, ForceMode mode) {
  if (!checkVector(t, "torque")) return;
  addTorque(transform().rotation() * t, mode);
}

void Rigidbody::addExplosionForce(float force, const Vec3& pos, float radius, float upwards, ForceMode mode) {
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwards) ||
      !checkVector(pos, "explosion position")) {
    Log::warning("physics: \"" + gameObject().path() +
                 "\" Rigidbody: explosion values must be finite; ignored");
    return;
  }
  PhysicsWorld* w = flushed();
  btRigidBody* b = bodyOf(body_);
  if (!w || !b || isKinematic_) return;
  const Vec3 com = vec(b->getCenterOfMassPosition());
  // Falloff uses the collider's closest point but the direction uses the centre of mass, so a
  // large body is pushed even when its centre lies beyond the radius.
  const Vec3 closest = w->closestPoint(*body_->collider, pos);
  const float dist = glm::length(closest - pos);
  float scale = 1;
  // Radius 10 and distance 4 give scale 0.6, so force 100 pushes with 60. A radius of 0 or less
  // means no falloff and no limit.
  if (radius > 0) {
    if (dist > radius) return;
    scale = 1 - dist / radius;
  }
  // The push comes from a point lowered by the upward modifier, so bodies are lifted.
  Vec3 dir = com - (pos - Vec3(0, upwards, 0));
  // For a body 3 m to the side at equal height and upwards 4, dir is (3, 4, 0) and len 5, so the
  // push runs along (0.6, 0.8, 0). When the two points coincide there is no direction to
  // normalise, and straight up is used.
  const float len = glm::length(dir);
  dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
  addForce(dir * (force * scale), mode);
}

void Rigidbody::sleep() {
  flushed();
  if (btRigidBody* b = bodyOf(body_); b && !isKinematic_) {
    // Cleared so that the body does not resume its old motion when it wakes.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::wakeUp() {
  flushed();
  if (btRigidBody* b = bodyOf(body_)) b->activate(true);
}

bool Rigidbody::isSleeping() const {
  flushed();
  btRigidBody* b = bodyOf(body_);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::describe(ClassBuilder<Rigidbody>& c) {
  c.field("mass", &Rigidbody::mass_, "mass of the body").unit("kg").range(1e-7, 1e9);
  c.field("drag", &Rigidbody::drag_, "linear damping").unit("/s").range(0, 1e6);
  c.field("angularDrag", &Rigidbody::angularDrag_, "angular damping").unit("/s").range(0, 1e6);
  c.field("useGravity", &Rigidbody::useGravity_, "falls under the world's gravity");
  c.field("isKinematic", &Rigidbody::isKinematic_, "moved by code, pushes dynamic bodies");
  c.field("freezeRotation", &Rigidbody::freezeRotationField_, "physics never rotates the body");
  c.field("constraints", &Rigidbody::constraints_,
          "freeze bits: 2/4/8 position X/Y/Z, 16/32/64 rotation X/Y/Z");
  c.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_, "fastest spin").unit("rad/s").range(0, 1e6);
  // Bound to initialVelocity_, which onEnable copies into velocity_, not to the live velocity.
  c.field("velocity", &Rigidbody::initialVelocity_, "velocity at creation").unit("m/s");
}

TORVANE_REGISTER_COMPONENT(Rigidbody)

}  // namespace eng
