/*
 * Keeps the list of enabled overlays and converts an overlay's normalized rect to window pixels.
 * An overlay enters the list when enabled and leaves it when disabled or destroyed, with listed_
 * recording whether it is in. The list runs in the order of enabling and is not sorted by the
 * order field here.
 */
#include "platform/render/ScreenOverlay.h"

#include <algorithm>

namespace eng {

TORVANE_REGISTER_COMPONENT(ScreenOverlay)

namespace {
std::vector<ScreenOverlay*>& registry() {
  static std::vector<ScreenOverlay*> v;
  return v;
}
}  // namespace

void ScreenOverlay::describe(ClassBuilder<ScreenOverlay>& c) {
  c.field("color", &ScreenOverlay::color, "colour and opacity");
  c.field("shape", &ScreenOverlay::shape, "Solid, Vignette (dark edges), Disc or Ring");
  c.field("rect", &ScreenOverlay::rect, "x, y, width, height in 0..1 of the window from the bottom-left");
  c.field("pixelInset", &ScreenOverlay::pixelInset, "x, y, width, height added to the rect").unit("px");
  c.field("order", &ScreenOverlay::order, "draw order; higher on top");
  c.field("text", &ScreenOverlay::text, "text drawn (in color) anchored in the rect instead of a picture");
  c.field("fontSize", &ScreenOverlay::fontSize, "text height").unit("px").range(1, 1000);
  c.field("anchor", &ScreenOverlay::anchor, "text placement in the rect");
}

void ScreenOverlay::onEnable() {
  if (!listed_) registry().push_back(this);
  listed_ = true;
}
void ScreenOverlay::onDisable() {
  if (listed_) std::erase(registry(), this);
  listed_ = false;
}
ScreenOverlay::~ScreenOverlay() { onDisable(); }
const std::vector<ScreenOverlay*>& ScreenOverlay::all() { return registry(); }

Vec4 ScreenOverlay::pixelRect(int w, int h) const {
  // z and w hold width and height. In a 1280 x 720 window, rect (0.5, 0.5, 0, 0) with inset (-8,
  // -8, 16, 16) gives (632, 352, 16, 16), a 16-pixel square in the centre.
  return {rect.x * w + pixelInset.x, rect.y * h + pixelInset.y, rect.z * w + pixelInset.z, rect.w * h + pixelInset.w};
}

}  // namespace eng
