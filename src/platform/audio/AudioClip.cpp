/*
 * Holds mono samples and uploads them to OpenAL as 16-bit data when a buffer is first asked for.
 * Each buffer is tagged with the audio module's generation, so one from an earlier generation is
 * neither reused nor deleted. A static set of living clips lets all buffers be released together.
 */
#include "platform/audio/AudioClip.h"

#define AL_ALEXT_PROTOTYPES 1
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/audio/AudioModule.h"

namespace eng {
namespace {
std::unordered_set<const AudioClip*>& clips() {
  static std::unordered_set<const AudioClip*> s;
  return s;
}
}  // namespace

AudioClip::AudioClip(std::string name, int frequency, std::vector<float> samples)
    : name_(std::move(name)), frequency_(std::max(1, frequency)), samples_(std::move(samples)) {
  clips().insert(this);
}

AudioClip::~AudioClip() {
  clips().erase(this);
  AudioModule* m = AudioModule::current();
  if (buffer_ && m && m->generation() == generation_) alDeleteBuffers(1, &buffer_);
}

unsigned AudioClip::buffer() const {
  AudioModule* m = AudioModule::current();
  if (!m || !m->available()) return 0;
  if (buffer_ && generation_ == m->generation()) return buffer_;
  std::vector<int16_t> pcm(samples_.size());
  // Clamping keeps the result within 16 bits: 1.5 becomes 32767, and 0.5 becomes 16384 after
  // rounding.
  for (size_t i = 0; i < samples_.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples_[i], -1.0f, 1.0f) * 32767.0f));
  ALuint b = 0;
  alGenBuffers(1, &b);
  alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), frequency_);
  buffer_ = b;
  generation_ = m->generation();
  return buffer_;
}

void AudioClip::releaseAllBuffers() {
  for (const AudioClip* c : clips()) {
    if (c->buffer_) alDeleteBuffers(1, &c->buffer_);
    // With the handle zeroed, the next buffer() call uploads again and the destructor deletes
    // nothing twice.
    c->buffer_ = 0;
    c->generation_ = 0;
  }
}

}  // namespace eng
