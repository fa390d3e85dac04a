/*
 * Finds a widget's rectangle and canvas by searching up the object tree.
 */
#include "platform/ui/UIWidget.h"

#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(UIWidget)

void UIWidget::describe(ClassBuilder<UIWidget>& c) {
  c.field("raycastTarget", &UIWidget::raycastTarget,
          "receives pointers and blocks them from what lies beneath");
}

// The nearest UIRect wins, tested before Canvas on each object, so a canvas with its own UIRect
// uses that; with neither found, the whole screen is returned.
Rect UIWidget::screenRect() const {
  for (const Object* o = &gameObject(); o; o = o->parent()) {
    if (auto* r = o->getComponent<UIRect>()) return r->screenRect();
    if (o->getComponent<Canvas>()) return Rect{{0, 0}, UI::screenSize()};
  }
  return Rect{{0, 0}, UI::screenSize()};
}

Canvas* UIWidget::canvas() const {
  return gameObject().getComponentInParent<Canvas>();
}

}  // namespace eng
