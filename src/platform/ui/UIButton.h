#pragma once
// A push button: a press released over it is a click, which runs its bindings (operations by name
// with a constant argument) and C++ listeners. Draws a tinted background sprite when `background`.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/UIBinding.h"
#include "platform/ui/UIWidget.h"

namespace eng {

class UIButton : public UIWidget {
  TORVANE_COMPONENT(UIButton, UIWidget)
 public:
  bool interactable = true;
  std::vector<UIBinding> onClick;
  bool background = true;
  std::string sprite = "rounded";
  Color normalColor{0.16f, 0.18f, 0.22f, 0.9f};
  Color pressedColor{0.30f, 0.36f, 0.44f, 1.0f};
  Color disabledColor{0.16f, 0.16f, 0.16f, 0.5f};

  static void describe(ClassBuilder<UIButton>& c);
  void draw(UIPainter& p, const Rect& r) override;
  bool handlesPointer() const override { return true; }
  void pointerDown(const UIPointer&) override { pressed_ = true; }
  void pointerUp(const UIPointer&, bool inside) override;
  void onDisable() override { pressed_ = false; }

  // Runs the click now (script `click`, UI::click): false when not interactable or not active.
  bool click();
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  bool pressed() const { return pressed_; }
  void SetInteractable(bool on) { interactable = on; }

 private:
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
};

}  // namespace eng
