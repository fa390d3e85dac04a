/*
 * Holds a label's text and look as plain fields that draw reads afresh.
 */
#pragma once
// A text label.
#include <string>

#include "platform/ui/UIWidget.h"

namespace eng {

class UIText : public UIWidget {
  TORVANE_COMPONENT(UIText, UIWidget)
 public:
  std::string text;
  Color color = Color::white();
  float fontSize = 24;
  TextAlign alignment = TextAlign::UpperLeft;
  bool wrap = false;
  bool shadow = true;

  // Labels let pointers through to what lies beneath unless this is switched back on.
  UIText() { raycastTarget = false; }
  static void describe(ClassBuilder<UIText>& c);
  void draw(UIPainter& p, const Rect& r) override;
  void SetText(std::string s) { text = std::move(s); }
};

}  // namespace eng
