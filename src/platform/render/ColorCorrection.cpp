/*
 * Describes three fields to the editor; the effect itself runs in GLRenderer's correctColour,
 * which clamps desaturate and passes tint and brightness unchanged.
 */
#include "platform/render/ColorCorrection.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(ColorCorrection)

void ColorCorrection::describe(ClassBuilder<ColorCorrection>& c) {
  c.field("desaturate", &ColorCorrection::desaturate, "0 unchanged .. 1 grey").range(0, 1);
  c.field("tint", &ColorCorrection::tint, "colour the picture is multiplied by");
  c.field("brightness", &ColorCorrection::brightness, "brightness multiplier").range(0, 10);
}

}  // namespace eng
