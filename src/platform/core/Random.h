#pragma once
// The engine's one random generator (xoshiro128**), seeded once per run so that headless runs replay.
#include <cstdint>

namespace eng {

class Random {
 public:
  static void seed(uint64_t seed);
  static uint64_t currentSeed();
  // Integer in [a, b) — b excluded; returns a when b <= a.
  static int Range(int a, int b);
  // Float in [a, b] — both included.
  static float Range(float a, float b);
  // Float in [0, 1].
  static float value();
  static uint32_t next();
};

}  // namespace eng
