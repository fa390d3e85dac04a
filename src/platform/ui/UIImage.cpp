/*
 * Draws a tinted sprite cut to a fill share, leaving the cutting itself to UIPainter::sprite.
 */
#include "platform/ui/UIImage.h"

#include <algorithm>
#include <cmath>

namespace eng {

TORVANE_REGISTER_COMPONENT(UIImage)

void UIImage::describe(ClassBuilder<UIImage>& c) {
  c.field("sprite", &UIImage::sprite, "name in the built-in sprite set");
  c.field("color", &UIImage::color, "tint of the sprite");
  c.field("fillAmount", &UIImage::fillAmount, "share of the image shown").range(0, 1);
  c.field("fillMethod", &UIImage::fillMethod, "horizontal, vertical or radial");
  c.field("fillFromEnd", &UIImage::fillFromEnd, "fill from the right, the bottom or counter-clockwise");
  c.op("SetFillAmount", &UIImage::SetFillAmount);
}

void UIImage::setFillAmount(float f) {
  // 1.4 becomes 1 and -0.2 becomes 0. NaN needs its own test because clamp would let it through.
  fillAmount = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
}

void UIImage::draw(UIPainter& p, const Rect& r) {
  if (color.a <= 0) return;
  // Clamped again because the public field can be written without setFillAmount.
  p.sprite(sprite, r, color, std::clamp(std::isfinite(fillAmount) ? fillAmount : 0.0f, 0.0f, 1.0f),
           fillMethod, fillFromEnd);
}

}  // namespace eng
