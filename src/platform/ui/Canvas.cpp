/*
 * Tracks the enabled canvases in one shared list and works out how each is scaled and stacked.
 * Enabling a canvas adds it to the list and disabling removes it, so sorted() needs no scene
 * search. scaleFor uses only the canvas's own fields and the window size passed in.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(Canvas)

namespace {
std::vector<Canvas*>& registry() {
  static std::vector<Canvas*> r;
  return r;
}
}  // namespace

void Canvas::describe(ClassBuilder<Canvas>& c) {
  c.field("referenceResolution", &Canvas::referenceResolution, "size the layout is authored at")
      .unit("canvas units");
  c.field("sortOrder", &Canvas::sortOrder, "higher draws on top and receives input first");
  c.field("raycastEnabled", &Canvas::raycastEnabled, "whether pointers reach this canvas's widgets");
  c.field("touchControls", &Canvas::touchControls,
          "the touch-control layer's canvas (shown and hidden with the on-screen controls)");
  c.field("scale", &Canvas::scale, "extra size of everything on the canvas (a player's interface scale)")
      .range(0.25, 4);
}

void Canvas::onEnable() {
  registry().push_back(this);
}
void Canvas::onDisable() {
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

float Canvas::scaleFor(Vec2 px) const {
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
  const float k = std::isfinite(scale) && scale > 0 ? scale : 1.0f;
  // A 1600 by 720 window with the 1280 by 720 reference gives ratios 1.25 and 1, so the result is
  // 1 times the extra scale.
  const float s = std::min(px.x / referenceResolution.x, px.y / referenceResolution.y) * k;
  return s > 0 ? s : 1;
}

std::vector<Canvas*> Canvas::sorted() {
  std::vector<Canvas*> v;
  for (Canvas* c : registry()) {
    // A canvas inside another canvas is drawn as part of the outer one.
    Object* up = c->gameObject().parent();
    if (!up || !up->getComponentInParent<Canvas>()) v.push_back(c);
  }
  // Canvases with equal sortOrder keep the order they were enabled in; re-enabling one puts it
  // last among its equals.
  std::stable_sort(v.begin(), v.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return v;
}

}  // namespace eng
