/*
 * Holds a sphere collider's radius and reports each accepted change through shapeChanged.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {

void SphereCollider::setRadius(float r) {
  // NaN fails r > 0, so this form rejects it along with zero and negative values.
  if (!(r > 0) || !std::isfinite(r)) {
    Log::warning("physics: \"" + gameObject().path() +
                 "\" SphereCollider.radius must be positive and finite; unchanged");
    return;
  }
  radius_ = r;
  shapeChanged();
}

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
  c.field("radius", &SphereCollider::radius_, "radius before the object's scale").unit("m");
}

TORVANE_REGISTER_COMPONENT(SphereCollider)

}  // namespace eng
