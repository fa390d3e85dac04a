/*
 * Supplies the Bullet constraint for a rigid tie between two bodies; it has no settings of its own
 * and uses the base class's frame and checks.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/physics/PhysicsWorld.h"

namespace eng {

std::unique_ptr<btTypedConstraint> FixedJoint::makeConstraint(btRigidBody& connected, btRigidBody& own,
                                                              const btTransform& inConnected,
                                                              const btTransform& inOwn) const {
  return std::make_unique<btFixedConstraint>(connected, own, inConnected, inOwn);
}

TORVANE_REGISTER_COMPONENT(FixedJoint)

}  // namespace eng
