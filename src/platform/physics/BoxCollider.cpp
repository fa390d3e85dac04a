/*
 * Checks and stores a box collider's edge lengths, and passes accepted changes on to the base
 * class through shapeChanged.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {

void BoxCollider::setSize(const Vec3& s) {
  // The negated comparisons catch NaN along with zero and negatives; isFinite then rejects
  // infinity.
  if (!(s.x > 0 && s.y > 0 && s.z > 0) || !math::isFinite(s)) {
    Log::warning("physics: \"" + gameObject().path() +
                 "\" BoxCollider.size must be positive and finite; unchanged");
    return;
  }
  size_ = s;
  shapeChanged();
}

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
  c.field("size", &BoxCollider::size_, "edge lengths in the object's local space").unit("m");
}

TORVANE_REGISTER_COMPONENT(BoxCollider)

}  // namespace eng
