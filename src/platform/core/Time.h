#pragma once
// Clocks of the frame loop. Game time is scaled by the time scale (0 stops it, not the frame loop);
// fixed steps consume scaled time at the current fixed step, which may change at run time.
#include <cstdint>

namespace eng {

struct TimeState {
  double time = 0, unscaledTime = 0, realtime = 0, levelLoadTime = 0, fixedTime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0, smoothDeltaTime = 0;
  float fixedDeltaTime = 0.02f, timeScale = 1, maximumDeltaTime = 1.0f / 3.0f;
  double fixedAccumulator = 0;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float time() { return static_cast<float>(s_.time); }
  static double timeAsDouble() { return s_.time; }
  // Inside fixedUpdate this is the fixed step; elsewhere the frame's scaled delta.
  static float deltaTime() { return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime; }
  static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static float smoothDeltaTime() { return s_.smoothDeltaTime; }
  static float realtimeSinceStartup() { return static_cast<float>(s_.realtime); }
  static double realtimeAsDouble() { return s_.realtime; }
  static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
  static float timeSinceLevelLoad() { return static_cast<float>(s_.time - s_.levelLoadTime); }
  static float fixedTime() { return static_cast<float>(s_.fixedTime); }
  static float fixedDeltaTime() { return s_.fixedDeltaTime; }
  static void setFixedDeltaTime(float seconds);  // clamped to 0.0001..1 with a log line
  static float timeScale() { return s_.timeScale; }
  static void setTimeScale(float scale);  // clamped to 0..100; NaN refused with a log line
  static float maximumDeltaTime() { return s_.maximumDeltaTime; }
  static void setMaximumDeltaTime(float seconds) { s_.maximumDeltaTime = seconds; }
  static uint64_t frameCount() { return s_.frameCount; }
  static bool inFixedStep() { return s_.inFixedStep; }

  using State = TimeState;

  // The engine's frame loop owns the state.
  static State& state() { return s_; }
  static void reset() { s_ = State{}; }

 private:
  static inline State s_{};
};

}  // namespace eng
