/*
 * Merges one surface coefficient from two touching colliders into a single value and lists the
 * material's fields with their ranges for reflection.
 */
#include "platform/physics/PhysicMaterial.h"

#include <algorithm>

namespace eng {

float PhysicMaterial::combine(float a, PhysicCombine ma, float b, PhysicCombine mb) {
  // The enum's declaration order is the ranking: 0.6 with Average against 0.5 with Multiply picks
  // Multiply and gives 0.3.
  switch (std::max(ma, mb)) {
    case PhysicCombine::Average:
      return 0.5f * (a + b);
    case PhysicCombine::Minimum:
      return std::min(a, b);
    case PhysicCombine::Multiply:
      return a * b;
    case PhysicCombine::Maximum:
      return std::max(a, b);
  }
  return 0.5f * (a + b);
}

void PhysicMaterial::describe(RecordBuilder<PhysicMaterial>& r) {
  r.field("friction", &PhysicMaterial::friction, "friction coefficient (0 = ice)").range(0, 100);
  r.field("bounciness", &PhysicMaterial::bounciness, "restitution").range(0, 1);
  r.field("frictionCombine", &PhysicMaterial::frictionCombine, "Average, Minimum, Multiply or Maximum");
  r.field("bounceCombine", &PhysicMaterial::bounceCombine, "Average, Minimum, Multiply or Maximum");
}

}  // namespace eng
