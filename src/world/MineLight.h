#pragma once
// The blinking light on a mine: its glow pulses between 0.25 and 1.0 every 0.35 s for as long as it
// exists, and the first time the player comes within `warnDistance` of any mine light in a mission
// the mines-nearby warning is raised.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Material.h"

namespace eng {
class MeshRenderer;
}

class MineLight : public eng::Component {
  TORVANE_COMPONENT(MineLight, eng::Component)

 public:
  eng::Ref<eng::MeshRenderer> rend;
  eng::Ref<eng::Object> Target;  // "FPS Player", when present
  float playerDistance = 0;
  float warnDistance = 9.0f;
  float pulseSeconds = 0.35f;
  std::string warningText = "Mines nearby!";

  static void describe(eng::ClassBuilder<MineLight>& c);
  void awake() override;
  void update() override;

  void PulseUp();
  void PulseDown();
  void SetPower(float v);

 private:
  eng::Color baseEmission_ = eng::Color::black();
};
