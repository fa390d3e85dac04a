#pragma once
// Surface response of a collider. When two colliders with different combine modes touch, the mode
// that ranks higher wins: Average < Minimum < Multiply < Maximum.
#include "platform/core/Reflection.h"

namespace eng {

enum class PhysicCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
  float friction = 0.6f;
  float bounciness = 0.0f;
  PhysicCombine frictionCombine = PhysicCombine::Average;
  PhysicCombine bounceCombine = PhysicCombine::Average;
  bool operator==(const PhysicMaterial&) const = default;

  static float combine(float a, PhysicCombine ma, float b, PhysicCombine mb);
  static void describe(RecordBuilder<PhysicMaterial>& r);
};

}  // namespace eng

TORVANE_ENUM(eng::PhysicCombine, "Average", "Minimum", "Multiply", "Maximum")
