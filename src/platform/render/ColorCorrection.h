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
  float desaturate = 1;
  Color tint{1, 1, 1, 1};
  float brightness = 1;

  static void describe(ClassBuilder<ColorCorrection>& c);
};

}  // namespace eng
