#pragma once
// A ball joint with limits, for limbs: the body twists about `axis` (the bone's length) by at most
// twistLimit either way, and that axis swings away from its rest direction by at most swing1Limit
// about `swingAxis` and swing2Limit about the axis perpendicular to both (degrees).
#include "platform/physics/Joint.h"

namespace eng {

class CharacterJoint : public Joint {
  TORVANE_COMPONENT(CharacterJoint, eng::Joint)
 public:
  const Vec3& swingAxis() const { return swingAxis_; }
  void setSwingAxis(const Vec3& local);  // this object's local space, not parallel to axis
  float twistLimit() const { return twistLimit_; }
  float swing1Limit() const { return swing1Limit_; }
  float swing2Limit() const { return swing2Limit_; }
  // Degrees, each 0..170.
  void setLimits(float twistDegrees, float swing1Degrees, float swing2Degrees);

  static void describe(ClassBuilder<CharacterJoint>& c);

 protected:
  Quat localFrame() const override;
  bool checkSettings() const override;
  std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& connected, btRigidBody& own,
                                                    const btTransform& inConnected,
                                                    const btTransform& inOwn) const override;

 private:
  Vec3 swingAxis_{0, 1, 0};
  float twistLimit_ = 20;
  float swing1Limit_ = 40;
  float swing2Limit_ = 40;
};

}  // namespace eng
