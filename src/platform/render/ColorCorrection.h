#pragma once
// Image effect on the camera of the same object: after that camera has drawn, its picture is
// desaturated toward grey by `desaturate` and multiplied by `tint` (game over, death tint).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace eng {

class ColorCorrection : public Component {
  TORVANE_COMPONENT(ColorCorrection, eng::Component)

 public:
  float desaturate = 1;  // 0 unchanged .. 1 grey
  Color tint{1, 1, 1, 1};
  float brightness = 1;  // multiplier

  static void describe(ClassBuilder<ColorCorrection>& c);
};

}  // namespace eng
