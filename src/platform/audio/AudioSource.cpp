/*
 * Plays one main clip and overlapping one-shots on voices borrowed from the current AudioModule.
 * The main voice is taken on the first play and held until the source is released; each one-shot
 * takes its own and gives it back when sync() finds it finished or stop() ends it. Live sources
 * sit in a registry that the module walks to sync them and, when it shuts down, to make them
 * forget their voices. Without a usable module, playing does nothing.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/IndexedSet.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(AudioSource)

namespace {
IndexedSet<AudioSource>& registry() {
  static IndexedSet<AudioSource> r;
  return r;
}
VoiceState stateOf(unsigned voice) {
  AudioModule* m = AudioModule::current();
  return voice && m ? m->voiceState(voice) : VoiceState::Stopped;
}
}  // namespace

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
  c.field("clip", &AudioSource::clipName, "clip name in the audio library, e.g. \"gunshot_rifle\"")
      .names(&AudioLibrary::has, "audio clip");
  c.field("volume", &AudioSource::volume, "loudness").range(0, 1);
  c.field("pitch", &AudioSource::pitch, "playback speed multiplier").range(0, 3);
  c.field("loop", &AudioSource::loop, "repeat the clip");
  c.field("playOnAwake", &AudioSource::playOnAwake, "play when the object becomes active");
  c.field("mute", &AudioSource::mute, "silent but still playing");
  c.field("spatialBlend", &AudioSource::spatialBlend, "0 flat .. 1 fully 3-D").range(0, 1);
  c.field("minDistance", &AudioSource::minDistance, "full volume within this distance")
      .unit("m")
      .range(0, 1e6);
  c.field("maxDistance", &AudioSource::maxDistance,
          "distance where a linear roll-off reaches 0 and a logarithmic one stops falling")
      .unit("m")
      .range(0, 1e6);
  c.field("rolloff", &AudioSource::rolloff, "Logarithmic or Linear");
  c.op("Play", &AudioSource::play);
  c.op("Stop", &AudioSource::stop);
  c.op("Pause", &AudioSource::pause);
  c.op("UnPause", &AudioSource::unPause);
}

const std::vector<AudioSource*>& AudioSource::all() { return registry().items(); }

void AudioSource::awake() {
  registry().insert(this, slot_);
  // A clip given through setClip before this wins over the name. With an unknown name the source
  // stays without a clip and play() does nothing.
  if (!clipName.empty() && !clip_) {
    clip_ = AudioLibrary::get(clipName);
    if (!clip_) Log::error(gameObject().path() + ": AudioSource.clip: no clip named \"" + clipName + "\"");
  }
}

void AudioSource::onEnable() {
  // Runs at each enable, not just the first.
  if (playOnAwake && clip_) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::release() {
  stop();
  if (voice_) {
    if (AudioModule* m = AudioModule::current()) m->releaseVoice(voice_);
    // Zeroed because release() runs from both onDestroy and the destructor, and the voice must be
    // returned only once.
    voice_ = 0;
  }
  registry().erase(slot_);
}

void AudioSource::onDestroy() { release(); }
AudioSource::~AudioSource() { release(); }

// The voices die with the module that calls this, so they are dropped without being returned.
void AudioSource::forgetVoices() {
  voice_ = 0;
  oneShots_.clear();
  scheduled_ = false;
}

// A sound already playing keeps the old clip; the new one is taken up by the next play.
void AudioSource::setClip(AudioClipPtr c) {
  clip_ = std::move(c);
  clipName = clip_ ? clip_->name() : std::string();
}

bool AudioSource::ensureVoice() {
  AudioModule* m = AudioModule::current();
  if (!m || !m->available()) return false;
  if (!voice_) voice_ = m->acquireVoice();
  return voice_ != 0;
}

float AudioSource::distanceGain(float d) const {
  // The lower bounds keep the divisions valid. With distances 1 and 5 at 2 m, linear gives (5 - 2)
  // / (5 - 1) = 0.75 and logarithmic 1 / 2 = 0.5; past 5 m they stay at 0 and 0.2.
  const float mn = std::max(minDistance, 1e-4f), mx = std::max(maxDistance, mn);
  if (rolloff == AudioRolloff::Linear) {
    if (d <= mn) return 1;
    if (d >= mx) return 0;
    return (mx - d) / (mx - mn);
  }
  return mn / std::clamp(d, mn, mx);
}

void AudioSource::play() {
  if (!clip_ || !ensureVoice()) return;
  AudioModule* m = AudioModule::current();
  m->unschedule(*this);
  scheduled_ = false;
  paused_ = false;
  // The voice must be stopped before its clip can change, and placement comes before the start so
  // that the first samples have the right gain and pitch.
  m->stopVoice(voice_);
  m->setVoiceClip(voice_, *clip_);
  m->setLooping(voice_, loop);
  m->applyPlacement(*this, voice_, 1);
  m->playVoice(voice_);
}

// Prepares the voice but leaves it stopped; the module calls startNow() at the due time.
void AudioSource::playScheduled(double dspTime) {
  if (!clip_ || !ensureVoice()) return;
  AudioModule* m = AudioModule::current();
  m->stopVoice(voice_);
  m->setVoiceClip(voice_, *clip_);
  m->setLooping(voice_, loop);
  paused_ = false;
  scheduled_ = true;
  m->schedule(*this, dspTime);
}

void AudioSource::startNow() {
  scheduled_ = false;
  if (!voice_) return;
  if (AudioModule* m = AudioModule::current()) {
    // Placed at the start, as the object may have moved since the call to playScheduled.
    m->applyPlacement(*this, voice_, 1);
    m->playVoice(voice_);
  }
}

void AudioSource::playOneShot(const AudioClipPtr& c, float volumeScale) {
  AudioModule* m = AudioModule::current();
  if (!c || !m || !m->available()) return;
  const unsigned v = m->acquireVoice();
  if (!v) return;
  m->setVoiceClip(v, *c);
  // Set explicitly: the voice may come back from a source that looped it.
  m->setLooping(v, false);
  m->applyPlacement(*this, v, volumeScale);
  m->playVoice(v);
  oneShots_.push_back({v, volumeScale});
}

void AudioSource::pause() {
  if (AudioModule* m = AudioModule::current()) {
    if (voice_ && m->voiceState(voice_) == VoiceState::Playing) m->pauseVoice(voice_);
    for (auto& o : oneShots_)
      if (m->voiceState(o.voice) == VoiceState::Playing) m->pauseVoice(o.voice);
  }
  paused_ = true;
}

void AudioSource::unPause() {
  if (!paused_) return;
  paused_ = false;
  AudioModule* m = AudioModule::current();
  if (!m) return;
  // Only paused voices are resumed, since playing a stopped one would start it from the beginning.
  if (voice_ && m->voiceState(voice_) == VoiceState::Paused) m->playVoice(voice_);
  for (auto& o : oneShots_)
    if (m->voiceState(o.voice) == VoiceState::Paused) m->playVoice(o.voice);
}

void AudioSource::stop() {
  AudioModule* m = AudioModule::current();
  if (m) m->unschedule(*this);
  scheduled_ = false;
  paused_ = false;
  if (!m || !m->available()) {
    oneShots_.clear();
    return;
  }
  if (voice_) m->stopVoice(voice_);
  for (auto& o : oneShots_) m->releaseVoice(o.voice);
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  // A start still waiting on the clock counts as playing.
  if (scheduled_) return true;
  if (stateOf(voice_) == VoiceState::Playing) return true;
  for (auto& o : oneShots_)
    if (stateOf(o.voice) == VoiceState::Playing) return true;
  return false;
}

float AudioSource::time() const {
  AudioModule* m = AudioModule::current();
  return voice_ && m ? m->voiceOffset(voice_) : 0.0f;
}

void AudioSource::setTime(float seconds) {
  AudioModule* m = AudioModule::current();
  if (!voice_ || !clip_ || !m) return;
  m->setVoiceOffset(voice_, std::clamp(seconds, 0.0f, clip_->length()));
}

void AudioSource::sync() {
  AudioModule* m = AudioModule::current();
  if (!m || !m->available()) return;
  // One-shots that have finished go back to the pool.
  for (size_t i = 0; i < oneShots_.size();) {
    if (m->voiceState(oneShots_[i].voice) == VoiceState::Stopped) {
      m->releaseVoice(oneShots_[i].voice);
      // The last entry fills the gap and i stays, so that the moved one is checked too.
      oneShots_[i] = oneShots_.back();
      oneShots_.pop_back();
    } else {
      m->applyPlacement(*this, oneShots_[i].voice, oneShots_[i].volumeScale);
      ++i;
    }
  }
  if (voice_) {
    m->setLooping(voice_, loop);
    m->applyPlacement(*this, voice_, 1);
  }
}

}  // namespace eng
