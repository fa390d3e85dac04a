#pragma once
// Global audio controls. All calls are safe without an audio module (they then do nothing and the
// clock reads 0).
namespace eng {

class Audio {
 public:
  // Seconds of audio the device has played (double). Advances with the device (headless: exactly
  // by each frame's real delta) and stands still while the application is paused.
  static double dspTime();
  // Makes dspTime() answer `seconds` (a replay feeds back the clock it recorded); NaN ends that.
  static void overrideClock(double seconds);
  static void setApplicationPaused(bool paused);
  static bool applicationPaused();
  // Master volume of the listener, 0..1 (clamped).
  static void setListenerVolume(float volume);
  static float listenerVolume();
  static int outputSampleRate();  // samples per second of the device (0 without one)
  static bool available();        // a device (real or loopback) is open
};

}  // namespace eng
