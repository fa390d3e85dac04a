/*
 * Keeps a number within a range, changes it by drag or by call, and reports changes. Drags become
 * a share of the width, and setValue clamps, stores and then notifies, running the bindings before
 * the C++ listeners. Drawing goes the other way, from value to share.
 */
#include "platform/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(UISlider)

void UISlider::describe(ClassBuilder<UISlider>& c) {
  c.field("minValue", &UISlider::minValue, "value at the left end");
  c.field("maxValue", &UISlider::maxValue, "value at the right end");
  c.field("value", &UISlider::value, "current value, within minValue..maxValue");
  c.field("wholeNumbers", &UISlider::wholeNumbers, "round the value to integers");
  c.field("interactable", &UISlider::interactable, "can be dragged");
  c.field("showHandle", &UISlider::showHandle, "draw the drag handle (off for progress bars)");
  c.field("onValueChanged", &UISlider::onValueChanged, "calls run on a change (passValue: the new value)");
  c.field("backgroundColor", &UISlider::backgroundColor, "colour of the bar behind the fill");
  c.field("fillColor", &UISlider::fillColor, "colour of the filled part");
  c.field("handleColor", &UISlider::handleColor, "colour of the drag handle");
  c.op("SetValue", &UISlider::SetValue);
}

float UISlider::clampValue(float v) const {
  if (!std::isfinite(v)) v = minValue;
  // Sorted because std::clamp needs low <= high, and minValue may be the larger one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void UISlider::setValue(float v) {
  const float c = clampValue(v);
  // An unchanged value is not reported, which also ends the recursion when a listener sets the
  // same value again.
  if (c == value) return;
  value = c;
  notify();
}

void UISlider::setMinValue(float v) {
  if (!std::isfinite(v)) return;
  minValue = v;
  // Clamps the current value to the new limit: raising the minimum to 5 with a value of 2 moves it
  // to 5 and notifies.
  setValue(value);
}

void UISlider::setMaxValue(float v) {
  if (!std::isfinite(v)) return;
  maxValue = v;
  setValue(value);
}

float UISlider::normalizedValue() const {
  // Equal limits would divide by zero. Reversed limits work: from 10 to 0, a value of 8 gives 0.2.
  return maxValue == minValue ? 0 : std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void UISlider::dragTo(Vec2 px) {
  if (!interactable) return;
  const Rect r = screenRect();
  const float w = r.size().x;
  if (w <= 0) return;
  // For a bar from x 100 to 300, a pointer at 150 gives 0.25; past either end, the share stays at
  // that end.
  setNormalizedValue(std::clamp((px.x - r.min.x) / w, 0.0f, 1.0f));
}

void UISlider::notify() {
  const Value v(value);
  // A binding may destroy the slider, so this is checked before the listeners are read.
  Ref<Component> self(this);
  invokeAll(onValueChanged, "slider '" + gameObject().path() + "'", &v);
  if (!self) return;
  const auto ls = listeners_;
  // Listeners get the value as it stands now, which a binding may have changed since v was taken.
  for (auto& fn : ls) fn(value);
}

void UISlider::draw(UIPainter& p, const Rect& r) {
  const float h = r.size().y;
  // With a handle the bar is thinner: at height 50 it is 20 high and the handle's radius is 22.5.
  // Without one it fills the height.
  const float barH = showHandle ? h * 0.4f : h;
  const Rect bar{{r.min.x, r.center().y - barH / 2}, {r.max.x, r.center().y + barH / 2}};
  p.sprite("bar", bar, backgroundColor);
  p.sprite("bar", bar, fillColor, normalizedValue());
  if (showHandle) {
    const float x = r.min.x + r.size().x * normalizedValue();
    p.circle({x, r.center().y}, h * 0.45f, interactable ? handleColor : Color(0.5f, 0.5f, 0.5f, 1));
  }
}

}  // namespace eng
