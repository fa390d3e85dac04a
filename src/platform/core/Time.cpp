#include "platform/core/Time.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace eng {

void Time::setTimeScale(float scale) {
  if (!std::isfinite(scale)) {
    Log::warning("refused a non-finite time scale");
    return;
  }
  if (scale < 0 || scale > 100) {
    Log::warning("time scale " + std::to_string(scale) + " out of range 0..100; clamped");
    scale = scale < 0 ? 0 : 100;
  }
  s_.timeScale = scale;
}

void Time::setFixedDeltaTime(float seconds) {
  if (!std::isfinite(seconds)) {
    Log::warning("refused a non-finite fixed step");
    return;
  }
  if (seconds < 0.0001f || seconds > 1.0f) {
    // Bullet time at scale 0 would ask for a zero step; the smallest step keeps physics sane.
    seconds = seconds < 0.0001f ? 0.0001f : 1.0f;
  }
  s_.fixedDeltaTime = seconds;
}

}  // namespace eng
