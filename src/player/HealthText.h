#pragma once
// The health read-out: "Health : <value>" drawn on the screen overlay of the same object, rebuilt
// only when the value or the screen width changed.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class HealthText : public eng::Component {
  TORVANE_COMPONENT(HealthText, eng::Component)

 public:
  float healthGui = 0;
  eng::Color textColor = eng::Color::white();
  eng::Color colorNow = eng::Color::white();  // the colour in use (low health turns it red or yellow)
  float horizontalOffset = 0.0425f, verticalOffset = 0.075f;
  float fontScale = 0.032f;
  bool showNegativeHP = false;

  static void describe(eng::ClassBuilder<HealthText>& c);
  void awake() override;
  void update() override;

  // "Health : 42", "Health : 62.5", "Health : 0" for a negative value without showNegativeHP.
  static std::string format(float value, bool showNegative);
  const std::string& text() const { return text_; }

 private:
  void rebuild();
  std::string text_;
  float builtValue_ = -1e9f;
  int builtWidth_ = -1;
  eng::Color builtColor_;
};
