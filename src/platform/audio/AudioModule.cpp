/*
 * Drives sound output through one of two back ends and keeps the clock that timed starts are
 * measured against. The constructor settles on either an OpenAL context or SilentVoices, and voice
 * calls go to whichever exists. Unless paused, beginFrame advances the clock and starts the
 * sources that have come due; afterLateUpdate lets each source push its placement and return
 * finished voices. Voices are plain numbers from a shared pool, with 0 for none. The Audio
 * functions at the end forward to the current module and give neutral answers without one.
 */
#include "platform/audio/AudioModule.h"

// Must come before alext.h: it makes the header declare the extension functions, such as
// alcRenderSamplesSOFT, for direct calls.
#define AL_ALEXT_PROTOTYPES 1
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace eng {
namespace {
AudioModule* g_current = nullptr;
unsigned g_generation = 0;
constexpr int kSampleRate = 44100;  // output samples per second
constexpr int kMaxVoices = 200;     // OpenAL Soft mixes 256 sources by default
constexpr uint64_t kChunk = 4096;   // frames rendered per loopback call
}  // namespace

AudioModule* AudioModule::current() { return g_current; }

// Whatever was asked for, exactly one of context_ and silent_ is set at the end: a failed device
// or context is closed and replaced by silent playback.
AudioModule::AudioModule(const EngineConfig& config, AudioOutput output) {
  g_current = this;
  generation_ = ++g_generation;
  sampleRate_ = kSampleRate;
  if (output == AudioOutput::Auto) output = config.headless ? AudioOutput::Silent : AudioOutput::Auto;
  if (output == AudioOutput::Auto) {
    device_ = alcOpenDevice(nullptr);
    if (device_) {
      context_ = alcCreateContext(device_, nullptr);
      if (!context_) {
        alcCloseDevice(device_);
        device_ = nullptr;
      } else {
        // The card may run at another rate than ours, and times are converted to samples with
        // sampleRate_.
        ALCint f = 0;
        alcGetIntegerv(device_, ALC_FREQUENCY, 1, &f);
        if (f > 0) sampleRate_ = f;
      }
    }
    if (!context_) {
      Log::warning("Audio: no sound device; playing silently on our own clock");
      output = AudioOutput::Silent;
    }
  }
  if (output == AudioOutput::Loopback) {
    device_ = alcLoopbackOpenDeviceSOFT(nullptr);
    if (device_ && alcIsRenderFormatSupportedSOFT(device_, kSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
      const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                              ALC_FREQUENCY, kSampleRate, 0};
      context_ = alcCreateContext(device_, attrs);
    }
    if (!context_) {
      Log::error("Audio: OpenAL loopback device unavailable; playing silently");
      if (device_) alcCloseDevice(device_);
      device_ = nullptr;
      output = AudioOutput::Silent;
    } else {
      loopback_ = true;
    }
  }
  if (output == AudioOutput::Silent) silent_ = std::make_unique<SilentVoices>(sampleRate_);
  if (context_) {
    alcMakeContextCurrent(context_);
    alDistanceModel(AL_NONE);  // roll-off is ours (AudioSource::distanceGain)
    alListenerf(AL_GAIN, listenerVolume_);
  }
}

// Sources forget their voice numbers first, so that none is later returned to another module.
// Voices go before the clip buffers because OpenAL refuses to delete a buffer still attached to a
// source, and both need the context that is destroyed after them.
AudioModule::~AudioModule() {
  if (available())
    for (AudioSource* s : AudioSource::all()) s->forgetVoices();
  if (context_) {
    for (unsigned v : allVoices_) alDeleteSources(1, &v);
    AudioClip::releaseAllBuffers();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }
  // A newer module may already have taken over.
  if (g_current == this) g_current = nullptr;
}

void installAudioModule(Engine& engine, AudioOutput output) {
  (void)AudioSource::staticClass();
  (void)AudioListener::staticClass();
  engine.addModule(std::make_unique<AudioModule>(engine.config(), output), 50);
}

double AudioModule::dspTime() const {
  return loopback_ || silent_ ? static_cast<double>(rendered_) / sampleRate_ : realClock_;
}

void AudioModule::setPaused(bool p) {
  if (p == paused_) return;
  paused_ = p;
  // Only the sound card plays on by itself; the other back ends stand still because beginFrame
  // returns early while paused.
  if (context_ && !loopback_) {
    if (p) alcDevicePauseSOFT(device_);
    else alcDeviceResumeSOFT(device_);
  }
}

void AudioModule::setListenerVolume(float v) {
  listenerVolume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
  if (context_) alListenerf(AL_GAIN, listenerVolume_);
}

// A source has at most one pending start, as the old one is removed first. A time in the past
// becomes now, and seconds round to the nearest sample: 1.5 s at 44100 Hz is sample 66150. The
// stable sort keeps starts on the same sample in the order they were asked for.
void AudioModule::schedule(AudioSource& s, double when) {
  unschedule(s);
  const double clamped = std::max(when, dspTime());
  scheduled_.push_back({Ref<AudioSource>(&s), static_cast<uint64_t>(std::llround(clamped * sampleRate_))});
  std::stable_sort(scheduled_.begin(), scheduled_.end(), [](const Pending& a, const Pending& b) { return a.sample < b.sample; });
}

void AudioModule::unschedule(AudioSource& s) {
  std::erase_if(scheduled_, [&](const Pending& p) { return p.source.get() == &s || !p.source; });
}

void AudioModule::startDue(uint64_t untilSample) {
  while (!scheduled_.empty() && scheduled_.front().sample <= untilSample) {
    Ref<AudioSource> s = scheduled_.front().source;
    scheduled_.erase(scheduled_.begin());
    if (s) s->startNow();
  }
}

// Cuts the span at each pending start so that a sound begins on its exact sample. With the clock
// at 1000, 735 samples to go and a start at 1200, it moves 200 samples, starts the source, then
// moves the other 535.
void AudioModule::renderSamples(uint64_t n) {
  if (!loopback_ && !silent_) return;
  const uint64_t end = rendered_ + n;
  while (rendered_ < end) {
    startDue(rendered_);
    uint64_t stop = end;
    if (!scheduled_.empty() && scheduled_.front().sample < stop) stop = scheduled_.front().sample;
    if (stop == rendered_) continue;
    if (silent_) {  // voices start only on these boundaries, so one step covers the span
      silent_->advance(stop - rendered_);
      rendered_ = stop;
      continue;
    }
    const uint64_t count = std::min(stop - rendered_, kChunk);
    scratch_.resize(count * 2);
    alcRenderSamplesSOFT(device_, scratch_.data(), static_cast<ALCsizei>(count));
    if (capture_) capture_->insert(capture_->end(), scratch_.begin(), scratch_.end());
    rendered_ += count;
  }
  // A start due exactly at the end of the span happens now, not at the next frame.
  startDue(rendered_);
}

void AudioModule::beginFrame() {
  if (!available() || paused_) return;
  const double dt = Time::unscaledDeltaTime();
  if (loopback_ || silent_) {
    // The fraction carries over so that the clock does not drift: at 306.25 samples a frame, three
    // frames play 306 and the fourth 307.
    const double want = dt * sampleRate_ + carry_;
    const uint64_t n = static_cast<uint64_t>(std::floor(want));
    carry_ = want - static_cast<double>(n);
    renderSamples(n);
  } else {
    // This clock moves by whole frames, so on a sound card a timed start falls on the first frame
    // that reaches it.
    realClock_ += dt;
    startDue(static_cast<uint64_t>(std::llround(realClock_ * sampleRate_)));
  }
}

void AudioModule::afterLateUpdate() {
  if (!available()) return;
  for (AudioSource* s : AudioSource::all()) s->sync();
}

// Reuses a returned voice before making a new one. 0 means no voice, and callers must then drop
// the sound.
unsigned AudioModule::acquireVoice() {
  if (!available()) return 0;
  if (!freeVoices_.empty()) {
    unsigned v = freeVoices_.back();
    freeVoices_.pop_back();
    return v;
  }
  if (voicesMade_ >= kMaxVoices) {
    Log::warning("Audio: all voices busy; sound dropped");
    return 0;
  }
  if (silent_) {
    ++voicesMade_;
    const unsigned v = silent_->add();
    allVoices_.push_back(v);
    return v;
  }
  ALuint v = 0;
  alGenSources(1, &v);
  if (alGetError() != AL_NO_ERROR || !v) return 0;
  ++voicesMade_;
  allVoices_.push_back(v);
  // applyPlacement gives positions already in the listener's frame, so OpenAL must not apply its
  // own listener's placement again.
  alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(v, AL_ROLLOFF_FACTOR, 0);
  return v;
}

// Call it once per acquired voice: a number in the free list twice would be handed to two sources.
void AudioModule::releaseVoice(unsigned v) {
  if (!available() || !v) return;
  if (silent_) {
    // Stop comes first, since setClip ignores a playing or paused voice.
    silent_->stop(v);
    silent_->setClip(v, 0, sampleRate_);
  } else {
    alSourceStop(v);
    alSourcei(v, AL_BUFFER, 0);
  }
  freeVoices_.push_back(v);
}

void AudioModule::applyPlacement(const AudioSource& s, unsigned voice, float volumeScale) const {
  if (silent_) {  // where and how loud do not change when a sound ends
    silent_->setPitch(voice, std::max(0.0f, s.pitch));
    return;
  }
  if (!context_ || !voice) return;
  Vec3 lpos{0};
  Quat lrot{1, 0, 0, 0};
  if (AudioListener* l = AudioListener::active()) {
    lpos = l->transform().position();
    lrot = l->transform().rotation();
  }
  // Position in the listener's frame (x right, y up, z forward).
  const Vec3 rel = glm::inverse(lrot) * (s.transform().position() - lpos);
  const float dist = glm::length(rel);
  const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
  // Blend fades the roll-off in: volume 0.8, distance gain 0.25 and blend 0.5 give 0.8 x (1 - 0.75
  // x 0.5) = 0.5.
  const float gain = s.mute ? 0.0f : std::max(0.0f, s.volume * volumeScale) * (1 + (s.distanceGain(dist) - 1) * blend);
  Vec3 dir = dist > 1e-4f ? rel / dist : Vec3(0, 0, 1);
  Vec3 pan = Vec3(0, 0, 1) + (dir - Vec3(0, 0, 1)) * blend;
  // Halfway between ahead and straight behind the sum is zero and has no direction, so the true
  // one is used.
  pan = glm::length(pan) > 1e-3f ? glm::normalize(pan) : dir;
  const float pitch = std::max(0.0f, s.pitch);
  // A reused voice keeps its entry, which still matches because OpenAL keeps these settings
  // through a stop and a buffer change.
  Applied& a = applied_[voice];
  // OpenAL looks down -Z.
  if (a.x != pan.x || a.y != pan.y || a.z != -pan.z) {
    alSource3f(voice, AL_POSITION, pan.x, pan.y, -pan.z);
    a.x = pan.x;
    a.y = pan.y;
    a.z = -pan.z;
  }
  if (a.gain != gain) alSourcef(voice, AL_GAIN, a.gain = gain);
  if (a.pitch != pitch) alSourcef(voice, AL_PITCH, a.pitch = pitch);
}

void AudioModule::setLooping(unsigned voice, bool loop) const {
  if (silent_) return silent_->setLooping(voice, loop);
  if (!context_ || !voice) return;
  Applied& a = applied_[voice];
  if (a.loop == static_cast<int>(loop)) return;
  alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  a.loop = loop;
}

void AudioModule::setVoiceClip(unsigned voice, const AudioClip& clip) {
  if (silent_) return silent_->setClip(voice, clip.sampleCount(), clip.frequency());
  if (context_ && voice) alSourcei(voice, AL_BUFFER, static_cast<ALint>(clip.buffer()));
}

void AudioModule::playVoice(unsigned voice) {
  if (silent_) return silent_->play(voice);
  if (context_ && voice) alSourcePlay(voice);
}

void AudioModule::pauseVoice(unsigned voice) {
  if (silent_) return silent_->pause(voice);
  if (context_ && voice) alSourcePause(voice);
}

void AudioModule::stopVoice(unsigned voice) {
  if (silent_) return silent_->stop(voice);
  if (context_ && voice) alSourceStop(voice);
}

VoiceState AudioModule::voiceState(unsigned voice) const {
  if (silent_) return silent_->state(voice);
  ALint st = AL_STOPPED;
  if (context_ && voice) alGetSourcei(voice, AL_SOURCE_STATE, &st);
  switch (st) {
    case AL_INITIAL:
      return VoiceState::Initial;
    case AL_PLAYING:
      return VoiceState::Playing;
    case AL_PAUSED:
      return VoiceState::Paused;
    default:
      return VoiceState::Stopped;
  }
}

float AudioModule::voiceOffset(unsigned voice) const {
  if (silent_) return static_cast<float>(silent_->offset(voice));
  ALfloat t = 0;
  if (context_ && voice) alGetSourcef(voice, AL_SEC_OFFSET, &t);
  return t;
}

void AudioModule::setVoiceOffset(unsigned voice, float seconds) {
  if (silent_) return silent_->setOffset(voice, seconds);
  if (context_ && voice) alSourcef(voice, AL_SEC_OFFSET, seconds);
}

// ---- Audio facade ----------------------------------------------------------------------------

namespace {
// NaN means no override, so passing NaN to overrideClock restores the module's clock. Scheduling
// ignores the override.
double g_clockOverride = std::nan("");
}
double Audio::dspTime() {
  if (!std::isnan(g_clockOverride)) return g_clockOverride;
  return g_current ? g_current->dspTime() : 0.0;
}
void Audio::overrideClock(double seconds) {
  g_clockOverride = seconds;
}
void Audio::setApplicationPaused(bool p) {
  if (g_current) g_current->setPaused(p);
}
bool Audio::applicationPaused() { return g_current && g_current->paused(); }
void Audio::setListenerVolume(float v) {
  if (g_current) g_current->setListenerVolume(v);
}
float Audio::listenerVolume() { return g_current ? g_current->listenerVolume() : 1.0f; }
int Audio::outputSampleRate() { return g_current && g_current->available() ? g_current->sampleRate() : 0; }
bool Audio::available() { return g_current && g_current->available(); }

}  // namespace eng
