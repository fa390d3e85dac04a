#pragma once
// Placement of a UI object inside its parent's rectangle, in canvas units (the canvas's reference
// resolution; the canvas scales units to pixels so that a layout fits any window).
// Coordinates run from the top-left: x right, y DOWN. Anchors are fractions of the parent
// rectangle ((0,0) top-left, (1,1) bottom-right); the pivot is a fraction of this rectangle.
//   pivot point = lerp(parent corner at anchorMin, at anchorMax, pivot) + anchoredPosition
//   size        = (anchor rectangle size) + sizeDelta
// An object without a UIRect fills its parent's rectangle.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

struct Rect {
  Vec2 min{0}, max{0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

class UIRect : public Component {
  TORVANE_COMPONENT(UIRect, Component)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};

  static void describe(ClassBuilder<UIRect>& c);

  // This rectangle inside `parent` (both in canvas units).
  Rect resolve(const Rect& parent) const;
  // Screen rectangle in pixels from the last layout (UI::layout); empty before the first.
  const Rect& screenRect() const { return screen_; }
  void setScreenRect(const Rect& r) { screen_ = r; }

 private:
  Rect screen_;
};

}  // namespace eng
