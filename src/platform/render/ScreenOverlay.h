#pragma once
// A picture or a line of text drawn over the finished 3-D view (fades, pain flash, crosshair,
// read-outs). Placed by a normalized rect from the bottom-left plus a pixel inset; drawn in
// ascending `order` (higher on top).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/render/TextMesh.h"

namespace eng {

enum class OverlayShape { Solid, Vignette, Disc, Ring };

class ScreenOverlay : public Component {
  TORVANE_COMPONENT(ScreenOverlay, eng::Component)

 public:
  Color color{1, 1, 1, 1};
  OverlayShape shape = OverlayShape::Solid;
  Vec4 rect{0, 0, 1, 1};
  Vec4 pixelInset{0, 0, 0, 0};
  int order = 0;
  std::string text;
  float fontSize = 24;
  TextAnchor anchor = TextAnchor::MiddleCenter;

  static void describe(ClassBuilder<ScreenOverlay>& c);
  void onEnable() override;
  void onDisable() override;
  ~ScreenOverlay() override;

  // Window pixels from the bottom-left: x, y, width, height.
  Vec4 pixelRect(int windowWidth, int windowHeight) const;
  static const std::vector<ScreenOverlay*>& all();

 private:
  bool listed_ = false;
};

}  // namespace eng

TORVANE_ENUM(eng::OverlayShape, "Solid", "Vignette", "Disc", "Ring")
