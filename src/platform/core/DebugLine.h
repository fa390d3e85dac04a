#pragma once
#include "platform/core/Math.h"

namespace eng {

// A coloured line segment in world space, drawn for one frame by the debug views.
struct DebugLine {
  Vec3 from, to;
  Color color;
};

}  // namespace eng
