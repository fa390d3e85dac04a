// The game's sounds: weapons, impacts and footsteps by surface, zombie and player voices, the
// explosion, interface ticks and the menu and mission music, each synthesized on first use from
// the engine's synthesis kit and registered with the audio library by name.
#include <functional>
#include <map>
#include <string>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/Synth.h"

namespace {

using namespace eng::synth;

// ---- weapons ----------------------------------------------------------------------------------

struct ShotSpec {
  // Filled by position in the catalogue below, so field order matters. length and the taus are
  // seconds, crack and echo are gains.
  float length, bodyTau, thumpHz, lpFrom, lpTo, tailTau, crack, echo;
};

// Sums a high-passed crack, a low-passed body, a sine thump and a slower tail. One noise value per
// sample feeds all three noise layers, and the seed makes the shot repeatable.
Buf gunshot(const ShotSpec& s, uint32_t seed) {
  const int R = kFxRate;
  Rng rng(seed);
  Buf b = make(s.length, R);
  OnePole body, tail;
  Biquad crackHp = hp(2500, R);
  float phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / R;
    const float n = rng.next();
    // The cutoff slides from lpFrom to lpTo with a 30 ms time constant: the rifle opens at 7000 Hz
    // and is near 3140 Hz after 30 ms.
    body.setCutoff(s.lpTo + (s.lpFrom - s.lpTo) * std::exp(-t / 0.03f), static_cast<float>(R));
    tail.setCutoff(600, static_cast<float>(R));
    const float f = s.thumpHz * (1 + 1.5f * std::exp(-t / 0.02f));
    // Phase is accumulated because f changes every sample; taking f times t would distort the
    // sweep.
    phase += kTau * f / R;
    b[i] = s.crack * crackHp(n) * env(t, 0.0002f, 0.006f) + body(n) * env(t, 0.0008f, s.bodyTau) * 1.6f +
           std::sin(phase) * env(t, 0.001f, 0.06f) * 0.9f + tail(n) * env(t, 0.01f, s.tailTau) * 0.9f;
  }
  if (s.echo > 0) addEcho(b, R, 0.11f, s.echo, 3);
  softClip(b, 1.8f);
  // The tail may still sound where the buffer ends, so the last 50 ms fade out to avoid a click.
  // Normalizing comes last because the steps before it change the level.
  fadeEdges(b, R, 0, 0.05f);
  normalize(b, 0.95f);
  return b;
}

Buf click(float length, std::vector<std::pair<float, float>> partials, float noiseTau, uint32_t seed, float start = 0) {
  const int R = kFxRate;
  Rng rng(seed);
  Buf b = make(length, R);
  addPartials(b, R, start, partials, 0.5f);
  addNoiseBurst(b, R, rng, start, 0.0001f, noiseTau, hp(3000, R), 0.8f);
  normalize(b, 0.8f);
  return b;
}

// The events sit on a 0.9 s timeline and share one generator, so adding or moving a noise burst
// changes the noise of the bursts after it.
Buf reload() {
  const int R = kFxRate;
  Rng rng(77);
  Buf b = make(0.9f, R);
  // The overtones are not whole multiples of the base, which gives the metallic ring: 1900 Hz
  // brings 4389 and 7030 Hz.
  auto metalClick = [&](float at, float f, float g) {
    addPartials(b, R, at, {{f, 0.02f}, {f * 2.31f, 0.012f}, {f * 3.7f, 0.008f}}, 0.4f * g);
    addNoiseBurst(b, R, rng, at, 0.0001f, 0.004f, hp(2500, R), 0.7f * g);
  };
  metalClick(0.04f, 1900, 1.0f);
  addNoiseBurst(b, R, rng, 0.2f, 0.05f, 0.08f, bp(2600, 1.2f, R), 0.25f);  // magazine sliding out
  metalClick(0.55f, 1500, 0.9f);
  metalClick(0.62f, 2300, 1.1f);
  addNoiseBurst(b, R, rng, 0.63f, 0.0005f, 0.02f, lp(400, R), 0.8f);  // seated
  normalize(b, 0.8f);
  return b;
}

// ---- impacts and steps ------------------------------------------------------------------------

Buf impact(const std::string& surface) {
  const int R = kFxRate;
  // Seeding from the name gives each surface its own repeatable noise. std::hash differs between
  // standard libraries, so the exact samples may differ too.
  Rng rng(static_cast<uint32_t>(std::hash<std::string>{}(surface)));
  Buf b;
  // Each branch must allocate b itself, because the lengths differ by surface. A name that matches
  // no branch gets the stone sound, which is also how "stone" itself is made.
  if (surface == "dirt") {
    b = make(0.3f, R);
    addNoiseBurst(b, R, rng, 0, 0.001f, 0.04f, lp(900, R), 1.0f);
    addPartials(b, R, 0, {{70, 0.05f}}, 0.6f);
    addNoiseBurst(b, R, rng, 0.03f, 0.01f, 0.05f, bp(2500, 1, R), 0.15f);  // debris
  } else if (surface == "metal") {
    b = make(0.8f, R);
    addPartials(b, R, 0, {{1180, 0.25f}, {2690, 0.18f}, {4120, 0.12f}, {5560, 0.07f}}, 0.35f);
    addNoiseBurst(b, R, rng, 0, 0.0001f, 0.005f, hp(4000, R), 1.0f);
  } else if (surface == "wood") {
    b = make(0.25f, R);
    addNoiseBurst(b, R, rng, 0, 0.0005f, 0.03f, bp(600, 3, R), 2.5f);
    addPartials(b, R, 0, {{320, 0.04f}, {710, 0.02f}}, 0.5f);
  } else if (surface == "water") {
    b = make(0.6f, R);
    OnePole f;
    for (size_t i = 0; i < b.size(); ++i) {
      const float t = static_cast<float>(i) / R;
      f.setCutoff(600 + 2400 * std::exp(-t / 0.08f), static_cast<float>(R));
      b[i] += f(rng.next()) * env(t, 0.005f, 0.12f);
    }
    for (int k = 0; k < 4; ++k) {  // bubbles: short rising chirps
      const float at = rng.uniform(0.05f, 0.35f), f0 = rng.uniform(350, 600);
      float ph = 0;
      for (size_t i = static_cast<size_t>(at * R); i < b.size(); ++i) {
        const float t = static_cast<float>(i) / R - at;
        if (t > 0.06f) break;
        // The factor reaches 1.9 after 60 ms, so a bubble starting at 400 Hz ends near 760 Hz.
        ph += kTau * f0 * (1 + t * 15) / R;
        b[i] += 0.25f * std::sin(ph) * env(t, 0.002f, 0.02f);
      }
    }
  } else if (surface == "glass") {
    b = make(0.7f, R);
    addPartials(b, R, 0, {{2210, 0.15f}, {3430, 0.12f}, {5170, 0.1f}, {6930, 0.07f}}, 0.25f);
    for (int k = 0; k < 6; ++k)
      addNoiseBurst(b, R, rng, rng.uniform(0, 0.25f), 0.0002f, 0.01f, hp(5000, R), 0.5f);
  } else if (surface == "flesh") {
    b = make(0.3f, R);
    addNoiseBurst(b, R, rng, 0, 0.002f, 0.05f, lp(500, R), 1.2f);
    addPartials(b, R, 0, {{90, 0.06f}}, 0.7f);
    addNoiseBurst(b, R, rng, 0.01f, 0.004f, 0.03f, bp(1500, 2, R), 0.4f);
  } else {  // stone
    b = make(0.25f, R);
    addNoiseBurst(b, R, rng, 0, 0.0001f, 0.012f, hp(2000, R), 1.0f);
    addNoiseBurst(b, R, rng, 0, 0.0005f, 0.03f, bp(1800, 2, R), 1.0f);
    addNoiseBurst(b, R, rng, 0.04f, 0.005f, 0.04f, bp(3500, 1, R), 0.2f);
  }
  normalize(b, 0.9f);
  return b;
}

Buf footstep(const std::string& surface) {
  const int R = kFxRate;
  // The prefix gives a footstep a different seed from the impact on the same surface.
  Rng rng(static_cast<uint32_t>(std::hash<std::string>{}("step" + surface)));
  Buf b = make(0.25f, R);
  if (surface == "grass") {
    addNoiseBurst(b, R, rng, 0, 0.01f, 0.04f, bp(3200, 0.8f, R), 1.0f);
    addNoiseBurst(b, R, rng, 0.05f, 0.01f, 0.03f, bp(4200, 0.8f, R), 0.5f);
  } else if (surface == "metal") {
    addPartials(b, R, 0, {{930, 0.05f}, {2310, 0.03f}, {3890, 0.02f}}, 0.3f);
    addNoiseBurst(b, R, rng, 0, 0.0005f, 0.01f, lp(800, R), 1.0f);
  } else if (surface == "wood") {
    addNoiseBurst(b, R, rng, 0, 0.001f, 0.025f, bp(450, 2, R), 2.0f);
    addPartials(b, R, 0, {{210, 0.03f}}, 0.4f);
  } else if (surface == "water") {
    OnePole f;
    for (size_t i = 0; i < b.size(); ++i) {
      const float t = static_cast<float>(i) / R;
      f.setCutoff(500 + 2000 * std::exp(-t / 0.05f), static_cast<float>(R));
      b[i] += f(rng.next()) * env(t, 0.01f, 0.06f);
    }
  } else if (surface == "stone") {
    addNoiseBurst(b, R, rng, 0, 0.0002f, 0.01f, bp(2200, 1.5f, R), 1.0f);
    addNoiseBurst(b, R, rng, 0, 0.001f, 0.02f, lp(300, R), 1.0f);
  } else {  // dirt
    addNoiseBurst(b, R, rng, 0, 0.003f, 0.035f, lp(700, R), 1.0f);
    addNoiseBurst(b, R, rng, 0.06f, 0.01f, 0.03f, bp(1800, 1, R), 0.3f);
  }
  fadeEdges(b, R, 0, 0.03f);
  normalize(b, 0.7f);
  return b;
}

// ---- voices -----------------------------------------------------------------------------------

struct VoiceSpec {
  float length;
  // Needs at least one point, with rising fractions, because voice uses the first segment whose
  // end reaches the current time.
  std::vector<std::pair<float, float>> pitch;  // (time fraction, Hz) breakpoints
  float f1, f2, f3;                            // formants, Hz
  // Both are divisors in voice, so neither may be zero.
  float attack, release;                       // seconds
  float growlHz, growl;                        // amplitude roughness
  float breath;                                // noise share
  uint32_t seed;
};

// Works in two passes: the first writes a sawtooth mixed with breath noise into src, with pitch,
// loudness and roughness applied; the second shapes it into a vowel with three band-pass filters.
Buf voice(const VoiceSpec& v) {
  const int R = kFxRate;
  Rng rng(v.seed);
  Buf src = make(v.length, R);
  float phase = 0, jitter = 0;
  for (size_t i = 0; i < src.size(); ++i) {
    const float t = static_cast<float>(i) / R, u = t / v.length;
    float f = v.pitch.front().second;
    // Interpolates between pitch breakpoints. For the groan at 0.36 s, u is 0.2, halfway from (0,
    // 82) to (0.4, 96), giving 89 Hz. Past the last point its pitch is held.
    for (size_t k = 1; k < v.pitch.size(); ++k)
      if (u <= v.pitch[k].first) {
        const float a = (u - v.pitch[k - 1].first) / std::max(1e-4f, v.pitch[k].first - v.pitch[k - 1].first);
        f = v.pitch[k - 1].second + (v.pitch[k].second - v.pitch[k - 1].second) * std::clamp(a, 0.0f, 1.0f);
        break;
      } else {
        f = v.pitch[k].second;
      }
    // Heavily smoothed noise, a slow random drift that bends both the pitch and the growl so the
    // voice is not perfectly regular.
    jitter += (rng.next() * 0.5f - jitter) * 0.002f;
    f *= 1 + 0.02f * std::sin(kTau * 5.3f * t) + 0.04f * jitter;
    // Phase counts cycles and is wrapped to 0..1, which keeps the sawtooth within -1..1 and
    // preserves float precision.
    phase += f / R;
    phase -= std::floor(phase);
    // Glottal pulse: a sawtooth softened at the wrap.
    const float saw = 2 * phase - 1;
    const float amp = std::min(1.0f, t / v.attack) * std::clamp((v.length - t) / v.release, 0.0f, 1.0f);
    // The gain swings between 1 and 1 - growl, about growlHz times a second: for the groan between
    // 1 and 0.55 at 31 Hz.
    const float rough = 1 - v.growl * (0.5f + 0.5f * std::sin(kTau * v.growlHz * t + 3 * jitter));
    src[i] = (saw * (1 - v.breath) + rng.next() * v.breath) * amp * rough;
  }
  // The filters carry state from sample to sample, so each voice gets fresh ones and the loop must
  // run in order.
  Biquad a = bp(v.f1, 5, R), b = bp(v.f2, 6, R), c = bp(v.f3, 8, R);
  OnePole low;
  low.setCutoff(3500, static_cast<float>(R));
  Buf out(src.size());
  for (size_t i = 0; i < src.size(); ++i) out[i] = low(a(src[i]) * 1.0f + b(src[i]) * 0.6f + c(src[i]) * 0.25f);
  softClip(out, 2.0f);
  normalize(out, 0.85f);
  return out;
}

// ---- explosion and ambience ------------------------------------------------------------------

Buf explosion() {
  const int R = kFxRate;
  Rng rng(4242);
  Buf b = make(3.2f, R);
  OnePole body, rumble;
  float phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / R;
    const float n = rng.next();
    body.setCutoff(150 + 2500 * std::exp(-t / 0.15f), static_cast<float>(R));
    // A 90 Hz low-pass lets little of the noise through, hence the gain of 6 in the mix.
    rumble.setCutoff(90, static_cast<float>(R));
    phase += kTau * (38 + 20 * std::exp(-t / 0.3f)) / R;
    b[i] = body(n) * env(t, 0.002f, 0.6f) * 1.8f + rumble(n) * env(t, 0.02f, 0.9f) * 6.0f +
           std::sin(phase) * env(t, 0.005f, 0.35f) * 0.8f;
  }
  addNoiseBurst(b, R, rng, 0, 0.0002f, 0.015f, hp(1500, R), 1.2f);
  for (int k = 0; k < 25; ++k) {  // falling debris
    // The power crowds debris towards the start: a draw of 0.25 gives 0.2 + 0.125 * 1.6 = 0.4 s.
    // The latest lands at 1.8 s, before the closing fade.
    const float at = 0.2f + std::pow(rng.uniform(0, 1), 1.5f) * 1.6f;
    addNoiseBurst(b, R, rng, at, 0.0002f, 0.006f, bp(rng.uniform(1500, 5000), 2, R), rng.uniform(0.05f, 0.2f));
  }
  softClip(b, 1.5f);
  fadeEdges(b, R, 0, 0.4f);
  normalize(b, 0.95f);
  return b;
}

Buf tone(float hz, float length, float tau, float gain, int rate = kFxRate) {
  Buf b = make(length, rate);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    // Ramps the last 20 ms to zero. The beep depends on this, as its 0.5 s decay is far from done
    // when the 0.18 s tone ends.
    const float rel = std::clamp((length - t) / 0.02f, 0.0f, 1.0f);
    b[i] = gain * (std::sin(kTau * hz * t) + 0.15f * std::sin(kTau * 2 * hz * t)) * env(t, 0.004f, tau) * rel;
  }
  return b;
}

Buf pickup() {
  Buf b = make(0.35f, kFxRate);
  // A rising C major triad. Notes start 60 ms apart and last 180 ms, so they overlap and the last
  // ends at 0.30 s, inside the buffer.
  const float notes[] = {1046.5f, 1318.5f, 1568.0f};
  for (int k = 0; k < 3; ++k) {
    Buf n = tone(notes[k], 0.18f, 0.06f, 0.5f);
    const size_t at = static_cast<size_t>(k * 0.06f * kFxRate);
    for (size_t i = 0; i < n.size() && at + i < b.size(); ++i) b[at + i] += n[i];
  }
  normalize(b, 0.7f);
  return b;
}

// Made to loop: pops near the end wrap round to the start, and there is no edge fade, which would
// leave a dip at every repeat.
Buf fireCrackle() {
  const int R = kFxRate;
  Rng rng(909);
  Buf b = make(4.0f, R);
  OnePole hiss;
  hiss.setCutoff(1200, static_cast<float>(R));
  for (size_t i = 0; i < b.size(); ++i) b[i] = hiss(rng.next()) * 0.25f;
  for (int k = 0; k < 110; ++k) {
    Buf c = make(0.03f, R);
    addNoiseBurst(c, R, rng, 0, 0.0001f, rng.uniform(0.001f, 0.006f), bp(rng.uniform(1200, 4500), 1.5f, R),
                  rng.uniform(0.2f, 1.0f));
    addWrapped(b, static_cast<size_t>(rng.uniform(0, 1) * b.size()), c, 1.0f);
  }
  normalize(b, 0.6f);
  return b;
}

// ---- music ------------------------------------------------------------------------------------

float midiHz(int m) { return 440.0f * std::pow(2.0f, (m - 69) / 12.0f); }

enum class Inst { Pad, Pluck, Bass, Lead, Kick, Snare, Hat };

// Renders one note of dur seconds plus a tail, which the caller lets overlap later notes. The
// drums ignore midi, and for them and Pluck dur only sets the buffer length.
Buf note(Inst inst, int midi, float dur, Rng& rng) {
  const int R = kMusicRate;
  const float f = midiHz(midi);
  const float tail = inst == Inst::Pad ? 1.2f : inst == Inst::Pluck ? 0.9f : 0.4f;
  Buf b = make(dur + tail, R);
  OnePole lpf;
  lpf.setCutoff(inst == Inst::Pad ? 1400.0f : inst == Inst::Lead ? 2600.0f : 5000.0f, static_cast<float>(R));
  // Random phases keep the pad's sawtooths from lining up. They are drawn for every instrument, so
  // moving them into the Pad case would change the drums' noise.
  float p1 = rng.uniform(0, 1), p2 = rng.uniform(0, 1), p3 = rng.uniform(0, 1), ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / R;
    float v = 0;
    switch (inst) {
      case Inst::Pad: {
        // Two sawtooths 0.4 percent either side of the note beat slowly (219.1 against 220.9 Hz
        // for a 220 Hz note); the third is an octave lower.
        p1 += f * 0.996f / R; p2 += f * 1.004f / R; p3 += f * 0.5f / R;
        auto saw = [](float p) { return 2 * (p - std::floor(p)) - 1; };
        const float a = std::min(1.0f, t / 0.5f) * (t < dur ? 1.0f : std::exp(-(t - dur) / 0.35f));
        v = lpf((saw(p1) + saw(p2) + 0.5f * saw(p3)) * 0.4f) * a;
        break;
      }
      case Inst::Pluck: {
        const float a = env(t, 0.003f, 0.28f);
        ph += f / R;
        const float tri = 4 * std::abs(ph - std::floor(ph + 0.5f)) - 1;
        v = (0.6f * tri + 0.4f * std::sin(kTau * f * t)) * a;
        break;
      }
      case Inst::Bass: {
        // The release starts from exp(-dur / 0.9), the level the decay has reached by then, so
        // there is no jump at dur.
        const float a = std::min(1.0f, t / 0.006f) * (t < dur ? std::exp(-t / 0.9f) : std::exp(-dur / 0.9f) * std::exp(-(t - dur) / 0.05f));
        const float s = std::sin(kTau * f * t);
        v = std::tanh(1.8f * (s + 0.3f * std::sin(kTau * 2 * f * t))) * a;
        break;
      }
      case Inst::Lead: {
        const float vib = 1 + 0.006f * std::sin(kTau * 5.5f * t) * std::min(1.0f, t / 0.3f);
        ph += f * vib / R;
        const float x = kTau * ph;
        // The first three odd harmonics of a square wave; stopping there leaves out the high
        // overtones that would alias.
        const float sq = std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5;
        const float a = std::min(1.0f, t / 0.02f) * (t < dur ? 1.0f : std::exp(-(t - dur) / 0.08f));
        v = lpf(sq * 0.7f) * a;
        break;
      }
      case Inst::Kick: {
        ph += (45 + 90 * std::exp(-t / 0.03f)) / R;
        v = std::sin(kTau * ph) * env(t, 0.001f, 0.16f) + rng.next() * env(t, 0.0001f, 0.003f) * 0.3f;
        break;
      }
      case Inst::Snare:
        v = lpf(rng.next()) * env(t, 0.001f, 0.09f) * 0.8f + std::sin(kTau * 190 * t) * env(t, 0.001f, 0.05f) * 0.5f;
        break;
      case Inst::Hat: {
        const float n = rng.next();
        // Noise minus its low-passed copy leaves the highs.
        v = (n - lpf(n)) * env(t, 0.0005f, 0.025f);
        break;
      }
    }
    b[i] = v;
  }
  return b;
}

// music reads chords[b] for every bar without a check, so chords needs bars entries.
struct Song {
  float bpm;
  int bars;
  std::vector<std::vector<int>> chords;  // one triad (midi) per bar
};

// Renders one loop of exactly 8 bars, about 17.1 s for the mission and 22.9 s for the menu. No
// room is left for tails: notes go in through addWrapped, so whatever runs past the last bar rings
// on in the first.
Buf music(bool mission) {
  const int R = kMusicRate;
  Rng rng(mission ? 2024 : 1999);
  // Menu: A minor, calm (Am F C G Am F G E). Mission: D minor, driving (Dm Dm Bb C Dm Dm Gm A).
  const Song song = mission ? Song{112, 8, {{62, 65, 69}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}, {62, 65, 69}, {62, 65, 69}, {55, 58, 62}, {57, 61, 64}}}
                            : Song{84, 8, {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}}};
  const float beat = 60.0f / song.bpm, bar = beat * 4;
  Buf out = make(bar * song.bars, R);
  auto at = [&](float seconds) { return static_cast<size_t>(seconds * R); };
  for (int b = 0; b < song.bars; ++b) {
    const auto& ch = song.chords[b];
    const float t0 = b * bar;
    // Pad: the chord held for the bar, an octave down.
    for (int n : ch) addWrapped(out, at(t0), note(Inst::Pad, n - 12, bar * 0.95f, rng), mission ? 0.07f : 0.11f);
    // The triad's lowest written note, two octaves down, which is not always the chord's root: the
    // menu's third bar is C with G in the bass.
    const int root = ch[0] - 24;
    if (mission) {
      // Bass ostinato in eighths with octave jumps.
      const int pattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
      // Pattern values are semitones above root: the first bar has root 38, jumps to 50 and ends
      // on 45.
      for (int e = 0; e < 8; ++e) addWrapped(out, at(t0 + e * beat / 2), note(Inst::Bass, root + pattern[e], beat * 0.4f, rng), 0.30f);
      for (int q = 0; q < 4; ++q) {
        if (q == 0 || q == 2) addWrapped(out, at(t0 + q * beat), note(Inst::Kick, 0, 0.3f, rng), 0.55f);
        if (q == 1 || q == 3) addWrapped(out, at(t0 + q * beat), note(Inst::Snare, 0, 0.2f, rng), 0.30f);
      }
      if (b % 2 == 1) addWrapped(out, at(t0 + 2.5f * beat), note(Inst::Kick, 0, 0.3f, rng), 0.4f);
      for (int e = 0; e < 8; ++e) addWrapped(out, at(t0 + e * beat / 2), note(Inst::Hat, 0, 0.05f, rng), e % 2 ? 0.05f : 0.09f);
      // Arpeggio in sixteenths, quiet, in the first half; a lead motif in the second.
      if (b < 4) {
        const int arp[4] = {0, 1, 2, 1};
        for (int s = 0; s < 16; ++s) addWrapped(out, at(t0 + s * beat / 4), note(Inst::Pluck, ch[arp[s % 4]] + 12, beat / 4, rng), 0.06f);
      } else {
        // One row per bar of the second half. b - 4 stays inside the table because the song has 8
        // bars; a longer one needs more rows here and in melody.
        const int motif[4][4] = {{74, 77, 76, 74}, {69, 72, 74, 72}, {70, 74, 72, 70}, {69, 73, 76, 73}};
        for (int q = 0; q < 4; ++q) addWrapped(out, at(t0 + q * beat), note(Inst::Lead, motif[b - 4][q], beat * 0.55f, rng), 0.10f);
      }
    } else {
      addWrapped(out, at(t0), note(Inst::Bass, root + 12, beat * 1.8f, rng), 0.22f);
      addWrapped(out, at(t0 + 2 * beat), note(Inst::Bass, root + 19, beat * 1.6f, rng), 0.16f);
      const int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
      for (int e = 0; e < 8; ++e) {
        // Off-beat eighths in the second half of the bar leap a further octave: in the first bar e
        // = 4 plays 69 and e = 5 plays 88.
        const int n = ch[arp[e]] + (e >= 4 && e % 2 ? 24 : 12);
        addWrapped(out, at(t0 + e * beat / 2), note(Inst::Pluck, n, beat / 2, rng), 0.09f);
      }
      if (b >= 4) {
        const int melody[4][3] = {{76, 74, 72}, {72, 69, 72}, {74, 71, 67}, {71, 68, 64}};
        // Lengths in beats; they add up to 4, one full bar.
        const float len[3] = {1.5f, 0.5f, 2.0f};
        float pos = 0;
        for (int k = 0; k < 3; ++k) {
          addWrapped(out, at(t0 + pos * beat), note(Inst::Lead, melody[b - 4][k], len[k] * beat * 0.9f, rng), 0.07f);
          pos += len[k];
        }
      }
    }
  }
  // A soft room: a feedback echo that wraps so the loop stays seamless.
  const size_t d = at(beat * 0.75f);
  Buf wet(out.size(), 0.0f);
  // In the first pass the earliest samples look back to the end of wet, which is still zero; the
  // second repeats the work with the end filled, so the echo crosses the loop point. Adding
  // out.size() first keeps the unsigned index from going below zero.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < out.size(); ++i) wet[i] = out[(i + out.size() - d) % out.size()] * 0.3f + wet[(i + out.size() - d) % out.size()] * 0.35f;
  for (size_t i = 0; i < out.size(); ++i) out[i] += wet[i];
  softClip(out, 1.2f);
  normalize(out, 0.8f);
  return out;
}

// ---- the catalogue ----------------------------------------------------------------------------

struct Entry {
  // Must be the rate its generator renders at, or the sound plays at the wrong pitch and speed.
  int rate;
  std::function<Buf()> make;
};

// Runs during static initialization and stores generators rather than samples. Entries are
// assigned by key, so a repeated name replaces the earlier one.
[[maybe_unused]] const bool kRegistered = [] {
  std::map<std::string, Entry> m;
    m["gunshot_pistol"] = {kFxRate, [] { return gunshot({0.45f, 0.05f, 120, 5000, 900, 0.10f, 0.9f, 0.0f}, 11); }};
    m["gunshot_rifle"] = {kFxRate, [] { return gunshot({0.8f, 0.07f, 95, 7000, 900, 0.18f, 1.1f, 0.22f}, 12); }};
    m["gunshot_shotgun"] = {kFxRate, [] { return gunshot({1.0f, 0.13f, 62, 4000, 500, 0.30f, 0.8f, 0.15f}, 13); }};
    m["gunshot_sniper"] = {kFxRate, [] { return gunshot({1.6f, 0.09f, 70, 9000, 700, 0.45f, 1.3f, 0.35f}, 14); }};
    m["gunshot_smg"] = {kFxRate, [] { return gunshot({0.3f, 0.035f, 140, 6000, 1200, 0.06f, 0.9f, 0.0f}, 15); }};
    // Each lambda keeps the pointer s, which stays valid because it points to a string literal.
    for (const char* s : {"dirt", "metal", "wood", "water", "glass", "flesh", "stone"})
      m[std::string("impact_") + s] = {kFxRate, [s] { return impact(s); }};
    for (const char* s : {"dirt", "grass", "metal", "wood", "water", "stone"})
      m[std::string("footstep_") + s] = {kFxRate, [s] { return footstep(s); }};
    m["zombie_groan"] = {kFxRate, [] {
      return voice({1.8f, {{0, 82}, {0.4f, 96}, {1, 72}}, 480, 980, 2450, 0.3f, 0.5f, 31, 0.45f, 0.18f, 21});
    }};
    m["zombie_cry"] = {kFxRate, [] {
      return voice({1.2f, {{0, 250}, {0.35f, 430}, {1, 290}}, 820, 1350, 2900, 0.05f, 0.35f, 47, 0.35f, 0.3f, 22});
    }};
    m["zombie_hurt"] = {kFxRate, [] {
      return voice({0.45f, {{0, 150}, {1, 100}}, 600, 1100, 2600, 0.01f, 0.2f, 38, 0.3f, 0.2f, 23});
    }};
    m["zombie_death"] = {kFxRate, [] {
      return voice({2.0f, {{0, 125}, {0.3f, 110}, {1, 52}}, 520, 900, 2400, 0.02f, 0.9f, 26, 0.55f, 0.22f, 24});
    }};
    m["player_pain"] = {kFxRate, [] {
      return voice({0.4f, {{0, 195}, {1, 150}}, 650, 1150, 2700, 0.01f, 0.18f, 20, 0.1f, 0.12f, 25});
    }};
    // Soldiers' calls: a shouted alert, a short taunt, the ally's acknowledgements (yes / hold).
  m["soldier_alert"] = {kFxRate, [] {
    return voice({0.7f, {{0, 170}, {0.3f, 240}, {1, 160}}, 700, 1250, 2750, 0.02f, 0.2f, 18, 0.15f, 0.15f, 41});
  }};
  m["soldier_taunt"] = {kFxRate, [] {
    return voice({0.55f, {{0, 140}, {0.5f, 175}, {1, 120}}, 640, 1150, 2600, 0.02f, 0.15f, 22, 0.2f, 0.15f, 42});
  }};
  m["soldier_ack"] = {kFxRate, [] {
    return voice({0.35f, {{0, 150}, {1, 185}}, 600, 1500, 2700, 0.01f, 0.1f, 12, 0.05f, 0.1f, 43});
  }};
  m["soldier_hold"] = {kFxRate, [] {
    return voice({0.45f, {{0, 175}, {1, 125}}, 560, 1000, 2500, 0.01f, 0.15f, 12, 0.05f, 0.1f, 44});
  }};
  m["wave_start"] = {kFxRate, [] { return tone(660, 0.6f, 0.1f, 0.7f); }};
  m["wave_end"] = {kFxRate, [] { return tone(330, 0.9f, 0.5f, 0.7f); }};
  m["explosion"] = {kFxRate, explosion};
    m["beep"] = {kFxRate, [] { return tone(880, 0.18f, 0.5f, 0.6f); }};
    m["ui_tick"] = {kFxRate, [] { return tone(1800, 0.04f, 0.012f, 0.5f); }};
    m["typing_tick"] = {kFxRate, [] { return click(0.03f, {{3400, 0.004f}}, 0.002f, 31); }};
    m["empty_click"] = {kFxRate, [] { return click(0.1f, {{3200, 0.012f}, {5300, 0.008f}}, 0.004f, 32); }};
    m["reload"] = {kFxRate, reload};
    m["pickup"] = {kFxRate, pickup};
    m["fire_crackle"] = {kFxRate, fireCrackle};
    m["music_menu"] = {kMusicRate, [] { return music(false); }};
    m["music_mission"] = {kMusicRate, [] { return music(true); }};
  // The reference is not const because the generators are moved out; the map is discarded right
  // after.
  for (auto& [name, e] : m) eng::AudioLibrary::add(name, e.rate, std::move(e.make));
  return true;
}();

}  // namespace
