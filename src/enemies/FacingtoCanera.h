#pragma once
// The health bar floating over a character (on the child "redbar" of its child "powerbar"): the
// bar is stretched along its own Z axis to the fill fraction and kept turned toward the camera, and
// the "hit points/total" text beside it faces the camera upright.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace eng {
class TextMesh;
}

class FacingtoCanera : public eng::Component {
  TORVANE_COMPONENT(FacingtoCanera, eng::Component)

 public:
  float power = 1.0f;
  float TotalPoint = 200.0f;
  float hitpoint = 200.0f;
  eng::Ref<eng::TextMesh> TextPower;

  static void describe(eng::ClassBuilder<FacingtoCanera>& c);

  void lateUpdate() override;

  // Shows `hitPoints` of `TotalPoint`: text "h/t" (general number text, up to 7 significant
  // digits) and fill h/t; an empty text at 0.
  void show(float hitPoints);
  // "h/t" as the bar prints it; empty at 0.
  static std::string label(float hitPoints, float total);
};
