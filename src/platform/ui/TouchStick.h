#pragma once
// The on-screen move stick: a finger that presses inside it pushes the two axes by its offset from
// the stick's centre, as a fraction of `radius` (magnitude at most 1; up is positive y).
#include <string>
#include <vector>

#include "platform/ui/UIWidget.h"

namespace eng {

class TouchStick : public UIWidget {
  TORVANE_COMPONENT(TouchStick, UIWidget)
 public:
  std::string horizontalAxis = "Joystick Move X";
  std::string verticalAxis = "Joystick Move Y";
  float radius = 90;
  Color color{1, 1, 1, 0.35f};
  Color knobColor{1, 1, 1, 0.6f};

  static void describe(ClassBuilder<TouchStick>& c);
  void onEnable() override;
  void onDisable() override;
  void draw(UIPainter& p, const Rect& r) override;
  bool handlesPointer() const override { return true; }
  void pointerDown(const UIPointer& p) override;
  void pointerDrag(const UIPointer& p) override;
  void pointerUp(const UIPointer&, bool) override;
  Vec2 value() const { return value_; }
  bool live() const;

  static const std::vector<TouchStick*>& all();
  // Feeds the axes of every live stick into the touch-control layer (before TouchInput::sample).
  static void feedAll();

 private:
  void moveTo(Vec2 px);
  int64_t pointer_ = 0;
  bool active_ = false;
  Vec2 value_{0};
};

// A swipe area: finger motion inside it drives the look axes (Mouse X / Mouse Y by default) for the
// frames in which it moves.
class TouchLookArea : public UIWidget {
  TORVANE_COMPONENT(TouchLookArea, UIWidget)
 public:
  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";
  float sensitivity = 0.1f;

  TouchLookArea() { raycastTarget = true; }
  static void describe(ClassBuilder<TouchLookArea>& c);
  void onEnable() override;
  void onDisable() override;
  bool handlesPointer() const override { return true; }
  void pointerDrag(const UIPointer& p) override;
  bool live() const;

  static const std::vector<TouchLookArea*>& all();
  static void feedAll();

 private:
  Vec2 delta_{0};  // pixels this frame
  float scaleUsed_ = 1;
};

}  // namespace eng
