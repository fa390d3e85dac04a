#pragma once
// The mini-map drawn in a HUD corner (place it with a UIRect): a round map centred on the followed
// object (the player; else the object tagged "Player", else the main camera's), turned with its
// heading so that up is forward, with every visible marker inside `range` metres and a caption.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/UIWidget.h"

namespace eng {

class MiniMapView : public UIWidget {
  TORVANE_COMPONENT(MiniMapView, UIWidget)
 public:
  Ref<Object> follow;
  float range = 60;
  bool rotateWithHeading = true;
  std::string caption;
  Color background{0.05f, 0.09f, 0.07f, 0.72f};
  Color playerColor{0.95f, 0.95f, 0.95f, 1};
  Color captionColor{1, 1, 1, 0.9f};
  float captionSize = 16;
  // Colours by icon (MiniMapIcon order) that replace the markers' own, e.g. a colour-blind-safe
  // set; empty: every marker keeps its colour. Shared by every map.
  static void setIconColors(std::vector<Color> colors);

  MiniMapView() { raycastTarget = false; }
  static void describe(ClassBuilder<MiniMapView>& c);
  void draw(UIPainter& p, const Rect& r) override;
  void SetCaption(std::string s) { caption = std::move(s); }

  // Map position (fraction of the radius, x right, y up = forward) of a world point, or none when
  // out of range and not clamped. Exposed for tests.
  std::optional<Vec2> mapPoint(const Vec3& world, bool clamp) const;
  Object* followed() const;
};

}  // namespace eng
