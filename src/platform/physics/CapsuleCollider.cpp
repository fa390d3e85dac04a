/*
 * Checks and stores a capsule's radius, height and axis. Each setter either warns and keeps the
 * old value, or stores the new one and calls shapeChanged. The checks look at one value at a time.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {

void CapsuleCollider::setRadius(float r) {
  if (!(r > 0) || !std::isfinite(r)) {
    Log::warning("physics: \"" + gameObject().path() +
                 "\" CapsuleCollider.radius must be positive and finite; unchanged");
    return;
  }
  // An unchanged value stops here, so setting the same radius repeatedly asks for no rebuild.
  if (r == radius_) return;
  radius_ = r;
  shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  // Height is not compared with the radius: 0.8 with a radius of 0.5 passes, so the two can be set
  // in either order.
  if (!(h > 0) || !std::isfinite(h)) {
    Log::warning("physics: \"" + gameObject().path() +
                 "\" CapsuleCollider.height must be positive and finite; unchanged");
    return;
  }
  if (h == height_) return;
  height_ = h;
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::warning("physics: \"" + gameObject().path() +
                 "\" CapsuleCollider.direction must be 0, 1 or 2; unchanged");
    return;
  }
  direction_ = axis;
  shapeChanged();
}

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
  c.field("radius", &CapsuleCollider::radius_, "radius of the caps and the shaft").unit("m");
  c.field("height", &CapsuleCollider::height_, "full length including the caps").unit("m");
  c.field("direction", &CapsuleCollider::direction_, "local axis: 0 = X, 1 = Y, 2 = Z").range(0, 2);
}

TORVANE_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace eng
