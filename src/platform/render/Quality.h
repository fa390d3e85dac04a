#pragma once
// Quality level: 0 low, 1 high. Low halves particle emission, turns shadows off and shortens the
// draw distance.
namespace eng {

class Quality {
 public:
  static int level();
  static void setLevel(int level);  // clamped to 0..1 with a log line
  static bool shadows();
  static float particleScale();      // multiplier of emitted particle counts
  static float drawDistanceScale();  // multiplier of each camera's far clip for renderers
};

}  // namespace eng
