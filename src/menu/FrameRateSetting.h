#pragma once
// The frame-rate row of the settings panel: 30, 40 or 60 frames a second, or the display's own
// rate. A choice is applied to the window's frame pacing at once and stored
// ("torvane.frame_rate_cap"); the stored choice is applied again when the game starts. The row's
// buttons are children named "Rate30", "Rate40", "Rate60" and "RateDisplay"; the chosen one is
// drawn in `selectedColor`, the others in `idleColor`.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class FrameRateSetting : public eng::Component {
  TORVANE_COMPONENT(FrameRateSetting, eng::Component)

 public:
  eng::Color selectedColor{0.91f, 0.47f, 0.18f, 1.0f};
  eng::Color idleColor{0.14f, 0.16f, 0.19f, 0.94f};

  static void describe(eng::ClassBuilder<FrameRateSetting>& c);
  void start() override;
  // 30, 40, 60, or 0 for the display's rate; anything else is refused (logged).
  void Choose(int framesPerSecond);

  // Reads the stored choice (absent: the display's rate; a value that is not one of the choices is
  // logged and read as the display's rate) and applies it. Returns it.
  static int applyStored();
  static bool isChoice(int framesPerSecond);

 private:
  void show(int framesPerSecond);
};
