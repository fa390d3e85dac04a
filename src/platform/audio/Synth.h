/*
 * Clips are plain vectors of float samples that are built up in place. A silent buffer from make()
 * has sounds mixed into it by the add functions, and normalize, softClip and fadeEdges then
 * reshape the whole. No function here lengthens a buffer, so it must be made long enough for its
 * tails: what runs past the end is cut, except in addWrapped. The generator and the filters carry
 * state from one sample to the next, so the same seed and the same order of calls give the same
 * sound.
 */
#pragma once
// A small kit for synthesizing sound clips in code (no sound files ship): noise, one-pole and
// biquad filters, envelopes, partials, echoes, normalising. The game's own sounds are made from
// these and registered with AudioLibrary.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng::synth {

constexpr int kFxRate = 44100;     // samples per second of sound effects
constexpr int kMusicRate = 22050;  // music loops need less
constexpr float kTau = 6.28318530718f;

struct Rng {
  uint32_t s;
  // A zero state would stay zero through every shift and xor, so seed 0 becomes 1.
  explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
  float next() {  // -1..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The upper 24 bits fit a float exactly: 0 gives -1 and 16777215 gives just under 1.
    return (s >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }
  float uniform(float a, float b) { return a + (b - a) * (next() * 0.5f + 0.5f); }
};

struct OnePole {  // low-pass
  float a = 1, z = 0;
  // The floor of 1 Hz keeps a above 0, so the output still follows its input. 1000 Hz at 44100
  // samples per second gives a of about 0.13.
  void setCutoff(float hz, float rate) { a = 1 - std::exp(-kTau * std::max(hz, 1.0f) / rate); }
  float operator()(float x) { return z += a * (x - z); }
};

struct Biquad {  // RBJ cookbook
  // These defaults pass the input through unchanged until one of the setters below is called.
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void bandPass(float hz, float q, float rate) {
    // Every coefficient is divided by a0 here so that operator() needs no division. The history is
    // left alone, so a filter can be retuned in the middle of a sound. hz must lie below half of
    // rate, and q above 0.
    const float w = kTau * hz / rate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
    b0 = al / a0; b1 = 0; b2 = -al / a0; a1 = -2 * c / a0; a2 = (1 - al) / a0;
  }
  void highPass(float hz, float q, float rate) {
    const float w = kTau * hz / rate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
    b0 = (1 + c) / 2 / a0; b1 = -(1 + c) / a0; b2 = (1 + c) / 2 / a0; a1 = -2 * c / a0; a2 = (1 - al) / a0;
  }
  void lowPass(float hz, float q, float rate) {
    const float w = kTau * hz / rate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
    b0 = (1 - c) / 2 / a0; b1 = (1 - c) / a0; b2 = (1 - c) / 2 / a0; a1 = -2 * c / a0; a2 = (1 - al) / a0;
  }
  float operator()(float x) {
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value must be moved on before the newer one replaces it.
    x2 = x1; x1 = x; y2 = y1; y1 = y;
    return y;
  }
};

using Buf = std::vector<float>;

inline Buf make(float seconds, int rate) { return Buf(static_cast<size_t>(std::max(0.0f, seconds) * rate), 0.0f); }

inline float env(float t, float attack, float decayTau) {
  if (t < 0) return 0;
  const float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
  // The decay runs from t = 0, not from the end of the attack, so a slow attack also lowers the
  // peak. With attack 0.01 and decayTau 0.1, t = 0.1 gives about 0.37.
  return a * std::exp(-t / decayTau);
}

inline void normalize(Buf& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::abs(v));
  // A silent buffer stays as it is instead of being divided by zero.
  if (m > 1e-9f)
    for (float& v : b) v *= peak / m;
}

inline void fadeEdges(Buf& b, int rate, float inSeconds, float outSeconds) {
  // Clamping to the buffer keeps the index in the fade-out loop from running below 0. The first
  // and last samples become exactly 0.
  const size_t ni = std::min(b.size(), static_cast<size_t>(inSeconds * rate));
  const size_t no = std::min(b.size(), static_cast<size_t>(outSeconds * rate));
  for (size_t i = 0; i < ni; ++i) b[i] *= static_cast<float>(i) / ni;
  for (size_t i = 0; i < no; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / no;
}

inline void softClip(Buf& b, float drive) {
  // Dividing by tanh(drive) keeps a sample of 1 at 1, so drive must not be 0.
  for (float& v : b) v = std::tanh(v * drive) / std::tanh(drive);
}

inline void addEcho(Buf& b, int rate, float delaySeconds, float gain, int taps) {
  const size_t d = static_cast<size_t>(delaySeconds * rate);
  // Echoes are read from a copy, because reading b itself would pick up echoes already added. With
  // gain 0.5 the taps come in at 0.5, 0.25 and 0.125.
  Buf src = b;
  for (int k = 1; k <= taps; ++k) {
    const float g = std::pow(gain, static_cast<float>(k));
    for (size_t i = d * k; i < b.size(); ++i) b[i] += src[i - d * k] * g;
  }
}

// Decaying sine partials (bells, metal, glass).
inline void addPartials(Buf& b, int rate, float start, const std::vector<std::pair<float, float>>& freqTau, float gain) {
  const size_t s0 = static_cast<size_t>(start * rate);
  for (auto [f, tau] : freqTau)
    for (size_t i = s0; i < b.size(); ++i) {
      const float t = static_cast<float>(i - s0) / rate;
      b[i] += gain * std::sin(kTau * f * t) * env(t, 0.0005f, tau);
    }
}

// Filtered noise burst starting at `start`.
inline void addNoiseBurst(Buf& b, int rate, Rng& rng, float start, float attack, float tau, Biquad filter, float gain) {
  const size_t s0 = static_cast<size_t>(start * rate);
  // After eight tau the envelope has fallen to about 0.0003, so the rest is skipped. filter is a
  // copy, so the caller's history stays untouched, while rng moves on and makes the next burst
  // differ.
  const size_t end = std::min(b.size(), s0 + static_cast<size_t>(tau * 8 * rate));
  for (size_t i = s0; i < end; ++i) {
    const float t = static_cast<float>(i - s0) / rate;
    b[i] += gain * filter(rng.next()) * env(t, attack, tau);
  }
}

inline Biquad bp(float hz, float q, int rate) { Biquad f; f.bandPass(hz, q, static_cast<float>(rate)); return f; }
inline Biquad hp(float hz, int rate) { Biquad f; f.highPass(hz, 0.707f, static_cast<float>(rate)); return f; }
inline Biquad lp(float hz, int rate) { Biquad f; f.lowPass(hz, 0.707f, static_cast<float>(rate)); return f; }

// A loop: everything that runs past the end wraps around to the start.
inline void addWrapped(Buf& b, size_t at, const Buf& src, float gain) {
  // b must not be empty. In a buffer of 100 samples, sample 5 of a source placed at 98 lands on 3,
  // and a source longer than b overlaps itself.
  for (size_t i = 0; i < src.size(); ++i) b[(at + i) % b.size()] += src[i] * gain;
}

}  // namespace eng::synth
