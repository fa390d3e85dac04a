#pragma once
// Easing curves of value tweens: each maps a fraction of the tween's duration (0..1) to a fraction of
// the distance from the start value to the end value. Back and elastic overshoot outside 0..1.
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace eng {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// How a tween continues after reaching its end value.
enum class LoopType { None, Loop, PingPong };

// The eased fraction for `t` (clamped to 0..1; NaN reads as 0).
float ease(Ease e, float t);

}  // namespace eng

TORVANE_ENUM(eng::Ease, "linear", "easeInQuad", "easeOutQuad", "easeInOutQuad", "easeInCubic", "easeOutCubic",
             "easeInOutCubic", "easeInSine", "easeOutSine", "easeInOutSine", "easeInExpo", "easeOutExpo",
             "easeInOutExpo", "easeInBack", "easeOutBack", "easeInOutBack", "easeInElastic", "easeOutElastic",
             "easeInOutElastic", "easeInBounce", "easeOutBounce", "easeInOutBounce")
TORVANE_ENUM(eng::LoopType, "none", "loop", "pingPong")
