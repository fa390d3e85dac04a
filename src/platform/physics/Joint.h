#pragma once
// Base of the joints. A joint sits on the object of one rigid body and ties that body to
// `connectedBody`. Its anchor and axis are given in the joint object's local space; where the anchor
// lies on the connected body, and how the two bodies are turned against each other at rest, is taken
// from their placement when the joint first finds both bodies in the world (for a character built
// from content: the pose it was authored in). Rebuilding a body (e.g. kinematic to dynamic) keeps
// that rest pose.
//
// The joint acts while both bodies are in the world and at least one of them is dynamic; it goes
// away when either body leaves the world (destroyed, deactivated, disabled) or the joint component
// is disabled, and comes back when that is undone. Two kinematic bodies need no joint: they are
// moved by code. A joint pulled harder than breakForce breaks once and for all (until it is
// enabled again); its object then receives the message "OnJointBreak".
#include <limits>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"  // Value.h needs Object complete in every unit

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace eng {

class Rigidbody;
namespace physics_detail {
struct JointLink;
class PhysicsWorld;
}  // namespace physics_detail

class Joint : public Component {
  TORVANE_COMPONENT(Joint, eng::Component)
 public:
  ~Joint() override;

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void setConnectedBody(Rigidbody* body);
  const Vec3& anchor() const { return anchor_; }
  void setAnchor(const Vec3& local);  // metres, this object's local space
  const Vec3& axis() const { return axis_; }
  void setAxis(const Vec3& local);  // this object's local space; any non-zero length
  float breakForce() const { return breakForce_; }
  void setBreakForce(float newtons);  // > 0; infinity (the default) never breaks
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool on);

  // The constraint acts in the world now.
  bool isActive() const;
  bool isBroken() const { return broken_; }
  // Where the anchor lies on the connected body (its local space, metres), once the rest pose is known.
  const Vec3& connectedAnchor() const { return connectedAnchor_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(ClassBuilder<Joint>& c);

 protected:
  // A setting changed: the constraint is built again with the kept rest pose.
  void changed();
  // The joint's frame in this object's local space (rotation only; the anchor is its origin).
  virtual Quat localFrame() const;
  // Checks the kind's own settings; logs and returns false when they cannot make a joint.
  virtual bool checkSettings() const { return true; }
  // The Bullet constraint of this kind between `connected` (A) and `own` (B), with the joint frame
  // given in each body's centre-of-mass space. None for the plain base class.
  virtual std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& connected, btRigidBody& own,
                                                            const btTransform& inConnected,
                                                            const btTransform& inOwn) const;
  // The Bullet constraint while the joint is active, else none.
  btTypedConstraint* constraint() const;
  // "\"/path\" Class" for log lines.
  std::string who() const;

  Ref<Rigidbody> connectedBody_;
  Vec3 anchor_{0};
  Vec3 axis_{1, 0, 0};
  float breakForce_ = std::numeric_limits<float>::infinity();
  bool enableCollision_ = false;

 private:
  friend class physics_detail::PhysicsWorld;
  physics_detail::JointLink* link_ = nullptr;
  bool broken_ = false;
  bool configured_ = false;        // rest pose known
  HandleId configuredWith_{};      // the connected body it was taken against
  Vec3 connectedAnchor_{0};        // connected body's local space, metres
  Quat restRelative_{1, 0, 0, 0};  // connected rotation⁻¹ × own rotation at rest
};

// An orthonormal frame whose X axis is `x` and whose Y axis lies toward `yHint` (any perpendicular
// when the hint is parallel to x). Both must be finite; x non-zero.
Quat jointFrame(const Vec3& x, const Vec3& yHint);

}  // namespace eng
