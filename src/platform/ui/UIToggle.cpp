/*
 * Draws a switch and turns a release over it into a change of state. pointerUp leads to click,
 * which leads to setIsOn and then notify; code that calls setIsOn directly joins the same path
 * past the interactable test.
 */
#include "platform/ui/UIToggle.h"

#include "platform/core/Object.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(UIToggle)

void UIToggle::describe(ClassBuilder<UIToggle>& c) {
  c.field("isOn", &UIToggle::isOn, "checked");
  c.field("interactable", &UIToggle::interactable, "can be clicked");
  c.field("onValueChanged", &UIToggle::onValueChanged, "calls run on a change (passValue: the new bool)");
  c.field("boxColor", &UIToggle::boxColor, "colour of the box");
  c.field("checkColor", &UIToggle::checkColor, "colour of the check mark");
  c.op("SetIsOn", &UIToggle::SetIsOn);
}

void UIToggle::draw(UIPainter& p, const Rect& r) {
  // A switch: the box on the left, square, as tall as the rectangle.
  const float h = r.size().y;
  const Rect box{r.min, r.min + Vec2(h, h)};
  p.sprite("rounded", box,
           interactable ? boxColor : Color(boxColor.r, boxColor.g, boxColor.b, boxColor.a * 0.5f));
  if (isOn) {
    // A margin of a fifth on each side: a 40 px box holds a 24 px mark.
    const float m = h * 0.2f;
    p.sprite("check", Rect{box.min + Vec2(m), box.max - Vec2(m)}, checkColor);
  }
}

void UIToggle::pointerUp(const UIPointer&, bool inside) {
  if (inside) click();
}

bool UIToggle::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  setIsOn(!isOn);
  return true;
}

void UIToggle::setIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  notify();
}

void UIToggle::notify() {
  const Value v(isOn);
  // A binding may destroy this toggle, so a handle is checked before members are read again. The
  // listeners run from a copy because one may add or clear listeners during the loop.
  Ref<Component> self(this);
  invokeAll(onValueChanged, "toggle '" + gameObject().path() + "'", &v);
  if (!self) return;
  const auto ls = listeners_;
  for (auto& fn : ls) fn(isOn);
}

}  // namespace eng
