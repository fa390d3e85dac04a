#pragma once
// Lets the body turn about one axis (`axis`, through the anchor) against the connected body, like
// an elbow or a door. The angle is this object's turn about the axis from the rest pose, in degrees,
// with the sign of math::angleAxis; with useLimits it stays within minAngle..maxAngle.
#include "platform/physics/Joint.h"

namespace eng {

class HingeJoint : public Joint {
  TORVANE_COMPONENT(HingeJoint, eng::Joint)
 public:
  bool useLimits() const { return useLimits_; }
  float minAngle() const { return minAngle_; }
  float maxAngle() const { return maxAngle_; }
  // -180 ≤ min ≤ max ≤ 180 degrees.
  void setLimits(bool use, float minDegrees, float maxDegrees);
  // The current angle in degrees (0 while the joint is not active).
  float angle() const;

  static void describe(ClassBuilder<HingeJoint>& c);

 protected:
  Quat localFrame() const override;
  bool checkSettings() const override;
  std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& connected, btRigidBody& own,
                                                    const btTransform& inConnected,
                                                    const btTransform& inOwn) const override;

 private:
  bool useLimits_ = false;
  float minAngle_ = -90;
  float maxAngle_ = 90;
};

}  // namespace eng
