/*
 * Turns a press and a release inside the button into a click, and draws a background tinted by
 * state. Both pointerUp and direct callers go through click, which checks that the button may act,
 * then runs the stored bindings before the C++ listeners.
 */
#include "platform/ui/UIButton.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(UIButton)

void UIButton::describe(ClassBuilder<UIButton>& c) {
  c.field("interactable", &UIButton::interactable, "takes clicks (else drawn in disabledColor)");
  c.field("onClick", &UIButton::onClick, "calls run on a click");
  c.field("background", &UIButton::background, "draw the button's own background sprite");
  c.field("sprite", &UIButton::sprite, "background sprite, a name in the built-in sprite set");
  c.field("normalColor", &UIButton::normalColor, "colour at rest");
  c.field("pressedColor", &UIButton::pressedColor, "colour while pressed");
  c.field("disabledColor", &UIButton::disabledColor, "colour while not interactable");
  c.op("SetInteractable", &UIButton::SetInteractable);
}

void UIButton::draw(UIPainter& p, const Rect& r) {
  if (!background) return;
  const Color c = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
  p.sprite(sprite, r, c);
}

void UIButton::pointerUp(const UIPointer&, bool inside) {
  // Cleared before the click, so code run by it sees the button released. If onDisable reset the
  // flag in between, the release does nothing.
  const bool was = pressed_;
  pressed_ = false;
  if (was && inside) click();
}

bool UIButton::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  const std::string who = "button '" + gameObject().path() + "'";
  // A binding may destroy this button, so the reference is tested before members are touched
  // again; the click still counts as done.
  Ref<Component> self(this);
  invokeAll(onClick, who);
  if (!self) return true;
  // Copied so that a listener can add or clear listeners during the loop.
  const auto ls = listeners_;
  for (auto& fn : ls) fn();
  return true;
}

}  // namespace eng
