#pragma once
// Base of everything the UI draws or hit-tests on an object inside a canvas. The widget's rectangle
// is its object's UIRect (or the parent's rectangle when the object has none).
#include "platform/core/Component.h"
#include "platform/ui/UIPainter.h"
#include "platform/ui/UIRect.h"

namespace eng {

class Canvas;

// A finger or the mouse (id -1) over the UI, in screen pixels.
struct UIPointer {
  int64_t id = 0;
  Vec2 position{0};
  Vec2 delta{0};
};

class UIWidget : public Component {
  TORVANE_COMPONENT(UIWidget, Component)
 public:
  bool raycastTarget = true;

  static void describe(ClassBuilder<UIWidget>& c);

  virtual void draw(UIPainter&, const Rect& /*screenRect*/) {}
  // Widgets that react to pointers (buttons, toggles, sliders, touch controls). A press on any
  // other widget goes to the nearest reacting widget on the same object or an ancestor.
  virtual bool handlesPointer() const { return false; }
  virtual void pointerDown(const UIPointer&) {}
  virtual void pointerDrag(const UIPointer&) {}
  // `inside`: released over this widget (a click), else dragged off or cancelled.
  virtual void pointerUp(const UIPointer&, bool /*inside*/) {}

  // Screen rectangle (pixels) from the last layout.
  Rect screenRect() const;
  Canvas* canvas() const;
};

}  // namespace eng
