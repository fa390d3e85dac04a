/*
 * Tracks where each voice would be in its clip if it were mixed, without touching any samples. A
 * position is a whole sample index plus a fixed-point fraction, and updateStep turns clip rate,
 * output rate and pitch into the distance moved per output sample. Playing voices are listed in
 * playing_, which advance() walks; pause and stop only change the voice itself, and the next
 * advance() takes it off the list.
 */
#include "platform/audio/SilentVoices.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
constexpr uint32_t kFracOne = 1u << SilentVoices::kFracBits;
constexpr uint32_t kFracMask = kFracOne - 1;
constexpr uint32_t kMaxPitch = 255;  // source samples per output sample, at most
}  // namespace

// Ids are the index plus one, which leaves 0 for no voice.
unsigned SilentVoices::add() {
  voices_.emplace_back();
  return static_cast<unsigned>(voices_.size());
}

SilentVoices::Voice* SilentVoices::find(unsigned v) {
  return v >= 1 && v <= voices_.size() ? &voices_[v - 1] : nullptr;
}

const SilentVoices::Voice* SilentVoices::find(unsigned v) const {
  return v >= 1 && v <= voices_.size() ? &voices_[v - 1] : nullptr;
}

// A 22050 Hz clip on 44100 Hz output at pitch 1 steps half of kFracOne. The step is at least 1, so
// pitch 0 still creeps forward.
void SilentVoices::updateStep(Voice& voice) const {
  // The mixer's own arithmetic, in single precision, in this order.
  const float ratio = static_cast<float>(voice.rate) / static_cast<float>(outputRate_) * voice.pitch;
  if (ratio > static_cast<float>(kMaxPitch))
    voice.step = kMaxPitch << kFracBits;
  else
    voice.step = static_cast<uint32_t>(std::max(1L, std::lrintf(ratio * static_cast<float>(kFracOne))));
}

void SilentVoices::setClip(unsigned v, uint64_t samples, int rate) {
  Voice* voice = find(v);
  if (!voice || voice->state == VoiceState::Playing || voice->state == VoiceState::Paused) return;
  voice->length = samples;
  // offset() divides by the rate, so it must not be 0.
  voice->rate = std::max(1, rate);
  updateStep(*voice);
}

void SilentVoices::setPitch(unsigned v, float pitch) {
  Voice* voice = find(v);
  // Written so that NaN is refused along with negative values.
  if (!voice || !(pitch >= 0) || voice->pitch == pitch) return;
  voice->pitch = pitch;
  updateStep(*voice);
}

void SilentVoices::setLooping(unsigned v, bool loop) {
  if (Voice* voice = find(v)) voice->loop = loop;
}

void SilentVoices::play(unsigned v) {
  Voice* voice = find(v);
  if (!voice) return;
  if (voice->state == VoiceState::Paused) {
    voice->state = VoiceState::Playing;
    list(*voice, v);
    return;
  }
  const bool pending = voice->pending;
  voice->pending = false;
  voice->pos = 0;
  voice->frac = 0;
  if (voice->length == 0) {
    voice->state = VoiceState::Stopped;
    return;
  }
  // Checked again because the clip may have changed since the offset was set.
  if (pending && voice->pendingPos < voice->length) {
    voice->pos = voice->pendingPos;
    voice->frac = voice->pendingFrac;
  }
  voice->state = VoiceState::Playing;
  list(*voice, v);
}

void SilentVoices::list(Voice& voice, unsigned v) {
  // A voice paused and resumed between two advances is still listed; a second entry would move it
  // twice as fast.
  if (voice.listed) return;
  voice.listed = true;
  playing_.push_back(v);
}

void SilentVoices::pause(unsigned v) {
  Voice* voice = find(v);
  if (voice && voice->state == VoiceState::Playing) voice->state = VoiceState::Paused;
}

void SilentVoices::stop(unsigned v) {
  Voice* voice = find(v);
  if (!voice) return;
  if (voice->state != VoiceState::Initial) voice->state = VoiceState::Stopped;
  voice->pos = 0;
  voice->frac = 0;
  voice->pending = false;
}

VoiceState SilentVoices::state(unsigned v) const {
  const Voice* voice = find(v);
  return voice ? voice->state : VoiceState::Stopped;
}

double SilentVoices::offset(unsigned v) const {
  const Voice* voice = find(v);
  if (!voice || (voice->state != VoiceState::Playing && voice->state != VoiceState::Paused)) return 0;
  return (static_cast<double>(voice->pos) + static_cast<double>(voice->frac) / kFracOne) / voice->rate;
}

bool SilentVoices::place(const Voice& voice, double seconds, uint64_t& pos, uint32_t& frac) const {
  // At 22050 Hz, 0.25 s is 5512.5: sample 5512 and half of kFracOne. NaN, negative times and times
  // at or past the end are refused.
  const double at = seconds * voice.rate;
  if (!(at >= 0)) return false;
  const double whole = std::floor(at);
  if (whole >= static_cast<double>(voice.length)) return false;
  pos = static_cast<uint64_t>(whole);
  frac = static_cast<uint32_t>(std::min((at - whole) * kFracOne, static_cast<double>(kFracOne - 1)));
  return true;
}

void SilentVoices::setOffset(unsigned v, double seconds) {
  Voice* voice = find(v);
  if (!voice) return;
  if (voice->state == VoiceState::Playing || voice->state == VoiceState::Paused) {
    uint64_t pos;
    uint32_t frac;
    if (place(*voice, seconds, pos, frac)) {
      voice->pos = pos;
      voice->frac = frac;
    }
    return;
  }
  // A voice that is not running keeps the offset for its next play().
  voice->pending = place(*voice, seconds, voice->pendingPos, voice->pendingFrac);
}

void SilentVoices::advance(uint64_t samples) {
  if (samples == 0) return;
  for (size_t i = 0; i < playing_.size();) {
    Voice& voice = voices_[playing_[i] - 1];
    if (voice.state == VoiceState::Playing) {
      // One multiplication covers the whole span exactly, as the step is an integer. From a zero
      // fraction, 101 samples at half speed move 50 whole samples and leave a fraction of one
      // half.
      const uint64_t moved = static_cast<uint64_t>(voice.frac) + static_cast<uint64_t>(voice.step) * samples;
      voice.pos += moved >> kFracBits;
      voice.frac = static_cast<uint32_t>(moved & kFracMask);
      if (voice.pos >= voice.length) {
        if (voice.loop) {
          // The length is not 0 here, since play() refuses an empty clip and setClip() leaves a
          // running voice alone. Position 250 in a clip of 100 becomes 50.
          voice.pos %= voice.length;
        } else {  // the end: the mixer lets go of the voice
          voice.state = VoiceState::Stopped;
          voice.pos = 0;
          voice.frac = 0;
        }
      }
    }
    if (voice.state == VoiceState::Playing) {
      ++i;
    } else {  // paused or stopped: off the list until played again
      voice.listed = false;
      playing_[i] = playing_.back();
      playing_.pop_back();
    }
  }
}

}  // namespace eng
