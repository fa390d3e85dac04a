#pragma once
#include "platform/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
  TORVANE_COMPONENT(SphereCollider, eng::Collider)
 public:
  Shape shape() const override { return Shape::Sphere; }
  float radius() const { return radius_; }
  void setRadius(float r);  // metres, > 0 (scaled by the largest axis of the object's scale)
  static void describe(ClassBuilder<SphereCollider>& c);

 private:
  float radius_ = 0.5f;
};

}  // namespace eng
