#pragma once
// The game's keyboard, mouse and gamepad map, read from content into the touch-control layer: which
// key, mouse button, wheel turn, stick and pad button feeds which of the game's virtual buttons and
// axes ("Fire", "Jump", "Joystick Move X").
#include <vector>

#include "platform/core/Content.h"

class DesktopMap {
 public:
  static constexpr const char* kFile = "input/desktop.json";
  // Loads the map into eng::TouchInput::desktop(). False, with the errors, when the file is bad;
  // the map then stays as it was.
  static bool apply(std::vector<eng::ContentError>& errors);
  // Lets check-content validate the file.
  static void registerContentCheck();
};
