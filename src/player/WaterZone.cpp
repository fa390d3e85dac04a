/*
 * Works out the height of the water surface from the top of the collider, falling back on the
 * object's own position.
 */
#include "player/WaterZone.h"

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

TORVANE_REGISTER_COMPONENT(WaterZone)

void WaterZone::describe(eng::ClassBuilder<WaterZone>& c) {
  c.field("swimDepth", &WaterZone::swimDepth,
          "water above the body's centre before the feet leave the bottom")
      .unit("m");
}

float WaterZone::surfaceHeight() const {
  if (auto* col = gameObject().getComponentInChildren<eng::Collider>(true)) {
    eng::Collider::Bounds b = col->bounds();
    // Bounds without height are treated like a missing collider.
    if (b.size.y > 0) return b.max().y;
  }
  return transform().position().y;
}
