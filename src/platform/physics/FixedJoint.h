#pragma once
// Holds two bodies in the placement they had at rest: neither moves nor turns against the other.
#include "platform/physics/Joint.h"

namespace eng {

class FixedJoint : public Joint {
  TORVANE_COMPONENT(FixedJoint, eng::Joint)
 public:
  static void describe(ClassBuilder<FixedJoint>&) {}

 protected:
  std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& connected, btRigidBody& own,
                                                    const btTransform& inConnected,
                                                    const btTransform& inOwn) const override;
};

}  // namespace eng
