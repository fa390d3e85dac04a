#pragma once
// Root of a screen-space widget tree. Layout is in canvas units of the reference resolution; the
// canvas scales them uniformly to fit the window (the smaller of the two ratios), and its root
// rectangle covers the whole window, so edge-anchored widgets stay on the edges.
// Disabling the component hides the canvas and stops its input; raycastEnabled alone stops input.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class Canvas : public Component {
  TORVANE_COMPONENT(Canvas, Component)
 public:
  Vec2 referenceResolution{1280, 720};
  int sortOrder = 0;
  bool raycastEnabled = true;
  bool touchControls = false;
  float scale = 1;

  static void describe(ClassBuilder<Canvas>& c);
  void onEnable() override;
  void onDisable() override;

  // Pixels per canvas unit for a window of that size.
  float scaleFor(Vec2 screenPixels) const;
  // Active and enabled canvases, in sort order (lowest first).
  static std::vector<Canvas*> sorted();
};

}  // namespace eng
