/*
 * Computes a rectangle from its parent's by placing the pivot point first and spreading the size
 * around it.
 */
#include "platform/ui/UIRect.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(UIRect)

void UIRect::describe(ClassBuilder<UIRect>& c) {
  c.field("anchorMin", &UIRect::anchorMin, "fraction of the parent, (0,0) top-left");
  c.field("anchorMax", &UIRect::anchorMax, "fraction of the parent, (1,1) bottom-right");
  c.field("pivot", &UIRect::pivot, "fraction of this rectangle");
  c.field("sizeDelta", &UIRect::sizeDelta, "added to the anchor rectangle's size").unit("canvas units");
  c.field("anchoredPosition", &UIRect::anchoredPosition, "from the anchor point to the pivot (y down)")
      .unit("canvas units");
}

Rect UIRect::resolve(const Rect& parent) const {
  const Vec2 ps = parent.size();
  const Vec2 aMin = parent.min + anchorMin * ps;
  const Vec2 aMax = parent.min + anchorMax * ps;
  // Anchors at (0,0) and (1,1) stretch with the parent: in 800 x 600, a sizeDelta of (-20,-20)
  // gives 780 x 580, and a centred pivot leaves a margin of 10 on each side.
  const Vec2 size = (aMax - aMin) + sizeDelta;
  const Vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
  Rect r;
  r.min = pivotPos - size * pivot;
  r.max = r.min + size;
  return r;
}

}  // namespace eng
