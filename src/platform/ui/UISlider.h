#pragma once
// A horizontal slider between minValue and maxValue. Dragging sets the value; onValueChanged runs
// on every real change (from code too), with the new value when a binding has passValue.
#include <functional>
#include <vector>

#include "platform/ui/UIBinding.h"
#include "platform/ui/UIWidget.h"

namespace eng {

class UISlider : public UIWidget {
  TORVANE_COMPONENT(UISlider, UIWidget)
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  bool interactable = true;
  bool showHandle = true;
  std::vector<UIBinding> onValueChanged;
  Color backgroundColor{0.10f, 0.11f, 0.14f, 0.85f};
  Color fillColor{0.95f, 0.62f, 0.18f, 1};
  Color handleColor{0.95f, 0.95f, 0.95f, 1};

  static void describe(ClassBuilder<UISlider>& c);
  void draw(UIPainter& p, const Rect& r) override;
  bool handlesPointer() const override { return interactable; }
  void pointerDown(const UIPointer& p) override { dragTo(p.position); }
  void pointerDrag(const UIPointer& p) override { dragTo(p.position); }

  // Clamped to min..max (rounded with wholeNumbers); notifies on a change.
  void setValue(float v);
  void setMinValue(float v);
  void setMaxValue(float v);
  float normalizedValue() const;
  void setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * n); }
  void addListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  void SetValue(float v) { setValue(v); }

 private:
  float clampValue(float v) const;
  void dragTo(Vec2 px);
  void notify();
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace eng
