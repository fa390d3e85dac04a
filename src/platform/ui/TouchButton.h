#pragma once
// An on-screen button of the touch-control layer: holds the virtual button `buttonName` while a
// finger (or the mouse) that pressed it stays down. When the virtual button goes down from any
// source (this control, the desktop map, a script tap), onDown runs: the layout binds on-screen
// operations such as the pick-up control this way.
#include <string>
#include <vector>

#include "platform/ui/UIBinding.h"
#include "platform/ui/UIWidget.h"

namespace eng {

class TouchButton : public UIWidget {
  TORVANE_COMPONENT(TouchButton, UIWidget)
 public:
  std::string buttonName;
  std::vector<UIBinding> onDown;
  std::string sprite = "circle";
  std::string icon;
  std::string label;
  Color color{1, 1, 1, 0.28f};
  Color pressedColor{1, 1, 1, 0.5f};
  Color iconColor{1, 1, 1, 0.9f};

  static void describe(ClassBuilder<TouchButton>& c);
  void onEnable() override;
  void onDisable() override;
  void draw(UIPainter& p, const Rect& r) override;
  bool handlesPointer() const override { return true; }
  void pointerDown(const UIPointer&) override {
    ++pointers_;
    pressedSinceFeed_ = true;
  }
  void pointerUp(const UIPointer&, bool) override {
    if (pointers_ > 0) --pointers_;
  }
  bool held() const { return pointers_ > 0; }
  // Whether the control counts: its canvas shown, the object active.
  bool live() const;

  static const std::vector<TouchButton*>& all();
  // Holds the virtual buttons of pressed live controls (before TouchInput::sample).
  static void feedAll();
  // After TouchInput::sample: runs onDown of every live button whose virtual button went down.
  static void fireDownBindings();

 private:
  int pointers_ = 0;
  // A press and release within one frame still holds the button for that frame (a quick tap).
  bool pressedSinceFeed_ = false;
};

}  // namespace eng
