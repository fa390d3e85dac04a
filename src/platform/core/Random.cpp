/*
 * Holds one global generator state, seeded with 1 during static initialisation and reset by
 * seed(). Every draw goes through next(), so the order of calls decides the sequence.
 */
#include "platform/core/Random.h"

namespace eng {
namespace {
struct State {
  uint32_t s[4];
  uint64_t seed = 1;
};
State g;

uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
const bool seeded = [] {
  Random::seed(1);
  return true;
}();
}  // namespace

void Random::seed(uint64_t seed) {
  g.seed = seed;
  uint64_t x = seed;
  for (int i = 0; i < 2; ++i) {
    // Two successive outputs differ, so the state is never all zeros, which next() could not
    // leave.
    uint64_t v = splitmix(x);
    g.s[2 * i] = static_cast<uint32_t>(v);
    g.s[2 * i + 1] = static_cast<uint32_t>(v >> 32);
  }
}

uint64_t Random::currentSeed() { return g.seed; }

uint32_t Random::next() {
  (void)seeded;
  uint32_t* s = g.s;
  const uint32_t result = rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 11);
  return result;
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Widened first: -2000000000 to 2000000000 spans more than an int holds.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(next() % span));
}

// The divisor rounds to 2^32 as a float, and so do the largest draws, giving exactly 1.
float Random::value() { return static_cast<float>(next()) / 4294967295.0f; }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

}  // namespace eng
