/*
 * Adds per-axis edge lengths to the base collider and reports itself as a box; a new one measures
 * 1 m each way.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
  TORVANE_COMPONENT(BoxCollider, eng::Collider)
 public:
  Shape shape() const override { return Shape::Box; }
  const Vec3& size() const { return size_; }
  void setSize(const Vec3& s);  // metres, local; each axis > 0
  static void describe(ClassBuilder<BoxCollider>& c);

 private:
  Vec3 size_{1};
};

}  // namespace eng
