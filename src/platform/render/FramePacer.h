#pragma once
// Frame pacing of the window: the frame loop waits for the next frame's due time by sleeping (not
// spinning), at the player's cap of frames a second or, with no cap, at the display's rate. Every
// frame is due one interval after the last one was; a frame that ran late starts the count afresh
// rather than hurrying to catch up. Headless runs take fixed steps and never wait.
namespace eng {

class FramePacer {
 public:
  static constexpr int kDisplayRate = 0;    // the cap that follows the display
  static constexpr int kFallbackRate = 60;  // when the display does not say its rate

  // Frames a second, or kDisplayRate; anything else outside 1..1000 is refused (logged).
  static void setCap(int framesPerSecond);
  static int cap();
  // The display's refresh rate in Hz as the window reports it (0 or less: unknown).
  static void setDisplayRate(int hz);
  static int displayRate();
  // Seconds between frames under the current cap.
  static double interval();

  // Sleeps until the next frame is due; returns the seconds slept.
  static double waitForNextFrame();
  // The waiting rule on its own: with the clock at `now` (seconds) and the last frame's due time
  // in `deadline`, the seconds to sleep; `deadline` becomes the next frame's due time.
  static double sleepBefore(double now, double& deadline, double interval);
  static void reset();
};

}  // namespace eng
