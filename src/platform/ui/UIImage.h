#pragma once
// An image: a sprite of the built-in procedural set tinted by a colour, optionally cut to a fill
// amount (bars, radial timers).
#include <string>

#include "platform/ui/UIWidget.h"

namespace eng {

class UIImage : public UIWidget {
  TORVANE_COMPONENT(UIImage, UIWidget)
 public:
  std::string sprite = "rect";
  Color color = Color::white();
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool fillFromEnd = false;

  static void describe(ClassBuilder<UIImage>& c);
  void draw(UIPainter& p, const Rect& r) override;
  void setFillAmount(float f);
  void SetFillAmount(float f) { setFillAmount(f); }
};

}  // namespace eng
