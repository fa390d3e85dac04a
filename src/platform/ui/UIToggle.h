#pragma once
// An on/off switch. A click flips it. onValueChanged runs only on a real change (setting the value
// it already has does nothing), also when the change comes from code.
#include <functional>
#include <vector>

#include "platform/ui/UIBinding.h"
#include "platform/ui/UIWidget.h"

namespace eng {

class UIToggle : public UIWidget {
  TORVANE_COMPONENT(UIToggle, UIWidget)
 public:
  bool isOn = false;
  bool interactable = true;
  std::vector<UIBinding> onValueChanged;
  Color boxColor{0.12f, 0.13f, 0.16f, 0.9f};
  Color checkColor{0.35f, 0.85f, 0.45f, 1};

  static void describe(ClassBuilder<UIToggle>& c);
  void draw(UIPainter& p, const Rect& r) override;
  bool handlesPointer() const override { return true; }
  void pointerUp(const UIPointer&, bool inside) override;

  void setIsOn(bool on);
  void addListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  // Flips the toggle as a click would; false when not interactable or not active.
  bool click();
  void SetIsOn(bool on) { setIsOn(on); }

 private:
  void notify();
  std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace eng
