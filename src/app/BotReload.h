#pragma once
// The bot's reloading, as a player does it: an empty magazine is reloaded at once, one that is not
// full is topped up while nothing is in sight, and while a reload runs (or waits for the last shot
// to clear) the stick stays short of a sprint's push, since a sprint stops a reload and the rounds
// it had not yet put in stay out. It reads the gun in hand as a player reads the HUD's counter and
// the reload animation, and acts only through the touch-control layer's Reload button.

namespace torvane {

struct BotReloadStep {
  bool reload = false;     // the gun in hand wants a reload (empty, or topped up out of a fight)
  bool holdSprint = false; // keep the stick short of a sprint's push this frame
};

class BotReload {
 public:
  // One frame: `targetInSight` when an enemy or an objective to shoot is in view. Taps Reload when
  // one is due (at most once a second: a press the weapon refuses, right after a shot, is tried
  // again).
  BotReloadStep frame(float now, bool targetInSight);
  // A new scene: no tap is pending.
  void forget() { nextTapAt_ = 0; }

 private:
  float nextTapAt_ = 0;
};

}  // namespace torvane
