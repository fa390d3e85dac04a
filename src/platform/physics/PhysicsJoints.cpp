// The physics world's joints: Bullet constraints built for enabled joint components once both
// bodies exist, their break thresholds per step, and their removal.
#include "platform/physics/PhysicsWorld.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorldParts.h"
#include "platform/physics/Rigidbody.h"

namespace eng::physics_detail {

// ---- joints -------------------------------------------------------------------------------------

void PhysicsWorld::jointEnabled(Joint& j) {
  // joints_ owns the link and the joint keeps a raw pointer to it; each link is its own
  // allocation, so the pointer survives growth of the vector.
  if (!j.link_) {
    auto l = std::make_unique<JointLink>();
    l->joint = &j;
    j.link_ = l.get();
    joints_.push_back(std::move(l));
  }
  j.link_->refused = false;
  jointsPending_ = true;
}

void PhysicsWorld::jointDisabled(Joint& j) {
  JointLink* l = j.link_;
  if (!l) return;
  removeConstraint(*l);
  // Cleared before the erase below frees the link.
  j.link_ = nullptr;
  joints_.erase(std::find_if(joints_.begin(), joints_.end(), [l](auto& q) { return q.get() == l; }));
}

void PhysicsWorld::jointChanged(Joint& j) {
  if (!j.link_) return;
  removeConstraint(*j.link_);
  // The new setting may cure what was refused, so the next buildJoints tries again.
  j.link_->refused = false;
  jointsPending_ = true;
}

float PhysicsWorld::breakThreshold(const Joint& j) const {
  if (!std::isfinite(j.breakForce())) return SIMD_INFINITY;
  // Bullet breaks on the impulse of one step: force × step length.
  const float dt = jointStep_ > 0 ? jointStep_ : Time::fixedDeltaTime();
  // For example, 500 N at a 0.02 s step gives a threshold of 10 N·s.
  return j.breakForce() * dt;
}

void PhysicsWorld::buildJoints() {
  jointsPending_ = false;
  for (size_t i = 0; i < joints_.size(); ++i) buildJoint(*joints_[i]);
}

void PhysicsWorld::refuseJoint(JointLink& l, const std::string& why) {
  Log::warning("physics: " + l.joint->who() + ": " + why + "; joint not made");
  l.refused = true;
}

void PhysicsWorld::buildJoint(JointLink& l) {
  Joint& j = *l.joint;
  if (l.constraint || l.refused || j.broken_) return;
  Rigidbody* own = j.gameObject().getComponent<Rigidbody>();
  Rigidbody* other = j.connectedBody();
  if (!own) return refuseJoint(l, "there is no Rigidbody on its object");
  if (!other) {
    // A body destroyed after the joint was made takes the joint with it quietly.
    if (!j.configured_) refuseJoint(l, "connectedBody is missing");
    return;
  }
  if (other == own) return refuseJoint(l, "connectedBody is the joint's own body");
  if (!math::isFinite(j.anchor_)) return refuseJoint(l, "anchor must be finite");
  if (!math::isFinite(j.axis_) || glm::length(j.axis_) < 1e-6f)
    return refuseJoint(l, "axis must be finite and not zero");
  // Negated so that NaN is refused too.
  if (!(j.breakForce_ > 0)) return refuseJoint(l, "breakForce must be above 0");
  if (!j.checkSettings()) {
    l.refused = true;
    return;
  }
  Proxy* pa = own->body_;
  Proxy* pb = other->body_;
  btRigidBody* ba = pa ? pa->body() : nullptr;
  btRigidBody* bb = pb ? pb->body() : nullptr;
  if (!ba || !bb) return;  // waits until both bodies are in the world
  const Transform& ta = own->transform();
  const Transform& tb = other->transform();
  // Kept across rebuilds: only a first build or a different connected body takes the pose anew, so
  // bodies that have moved since do not shift the rest pose.
  if (!j.configured_ || j.configuredWith_ != other->handle()) {
    // The rest pose: how the bodies lie now.
    const Vec3 conn = tb.inverseTransformPoint(ta.transformPoint(j.anchor_));
    if (!math::isFinite(conn)) return refuseJoint(l, "the connected body's scale leaves no anchor");
    j.connectedAnchor_ = conn;
    j.restRelative_ = glm::normalize(glm::inverse(tb.rotation()) * ta.rotation());
    j.configured_ = true;
    j.configuredWith_ = other->handle();
  }
  // Comes after the rest pose is stored, so a body made dynamic later is joined in the pose
  // recorded here.
  if (ba->isStaticOrKinematicObject() && bb->isStaticOrKinematicObject()) return;  // moved by code
  const Quat f = j.localFrame();
  // Scaled anchor less the body's offset: scale 2, anchor (1,0,0) and offset (0.5,0,0) give
  // (1.5,0,0).
  const btTransform inOwn(bt(f), bt(pa->scale * j.anchor_ - pa->offset));
  // restRelative_ carries the joint frame into the connected body's rotation, so at rest both
  // frames point the same way in the world.
  const btTransform inConnected(bt(glm::normalize(j.restRelative_ * f)),
                                bt(pb->scale * j.connectedAnchor_ - pb->offset));
  std::unique_ptr<btTypedConstraint> c = j.makeConstraint(*bb, *ba, inConnected, inOwn);
  if (!c) {
    l.refused = true;
    return;
  }
  c->setBreakingImpulseThreshold(breakThreshold(j));
  // The second argument turns off collision between the two linked bodies.
  world_->addConstraint(c.get(), !j.enableCollision_);
  if (!j.enableCollision_) {
    // Contacts the pair already had stay in its manifold unless the pair's algorithm is dropped.
    btOverlappingPairCache* cache = broadphase_->getOverlappingPairCache();
    if (btBroadphasePair* pair = cache->findPair(ba->getBroadphaseHandle(), bb->getBroadphaseHandle()))
      cache->cleanOverlappingPair(*pair, dispatcher_.get());
  }
  ba->activate(true);
  bb->activate(true);
  // The world holds only a raw pointer; the link owns the constraint, which is why
  // removeConstraint takes it out of the world before the reset.
  l.constraint = std::move(c);
}

void PhysicsWorld::removeConstraint(JointLink& l) {
  if (!l.constraint) return;
  world_->removeConstraint(l.constraint.get());
  btRigidBody& a = l.constraint->getRigidBodyA();
  btRigidBody& b = l.constraint->getRigidBodyB();
  // Wakes both bodies, since a sleeping one would hang in place after losing its support.
  a.activate(true);
  b.activate(true);
  l.constraint.reset();
}

void PhysicsWorld::dropConstraintsOf(const btRigidBody& b) {
  for (auto& l : joints_) {
    if (!l->constraint) continue;
    // A constraint refers to its bodies by reference, so this has to run before b is destroyed.
    if (&l->constraint->getRigidBodyA() != &b && &l->constraint->getRigidBodyB() != &b) continue;
    removeConstraint(*l);
    jointsPending_ = true;  // made again once the body is back
  }
}

void PhysicsWorld::checkBrokenJoints() {
  std::vector<Ref<Joint>> broken;
  for (auto& l : joints_) {
    // Bullet disables a constraint once its impulse reaches the threshold, which is how a break
    // shows here.
    if (!l->constraint || l->constraint->isEnabled()) continue;
    removeConstraint(*l);
    l->joint->broken_ = true;
    broken.emplace_back(l->joint);
  }
  // Sent after the loop because a handler may disable or destroy joints and so change joints_; the
  // Ref yields null for a joint already gone.
  for (auto& r : broken)
    if (Joint* j = r.get()) j->gameObject().sendMessage("OnJointBreak", Value(j->breakForce()));
}

}  // namespace eng::physics_detail
