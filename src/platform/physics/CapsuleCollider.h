#pragma once
#include "platform/physics/Collider.h"

namespace eng {

// A capsule along a local axis (0 = X, 1 = Y, 2 = Z). `height` is the full length including both
// caps; heights below 2 × radius give a sphere.
class CapsuleCollider : public Collider {
  TORVANE_COMPONENT(CapsuleCollider, eng::Collider)
 public:
  Shape shape() const override { return Shape::Capsule; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void setRadius(float r);  // metres, > 0
  void setHeight(float h);  // metres, > 0
  void setDirection(int axis);
  static void describe(ClassBuilder<CapsuleCollider>& c);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace eng
