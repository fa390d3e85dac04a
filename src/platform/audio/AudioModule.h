#pragma once
// OpenAL Soft device, listener, clock and per-frame source updates.
// The clock of a headless run (and of tests) is ours: each frame plays exactly
// unscaledDelta x sampleRate samples, so the clock and scheduled starts are sample-exact and
// repeatable. Headless runs play silently (SilentVoices: play positions only, nothing mixed; a
// sound ends on the sample it would end on when mixed); tests that listen use OpenAL's loopback
// device, which mixes every sample. Windowed runs open the sound card and play silently when
// there is none.
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/SilentVoices.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace eng {

class AudioClip;
class AudioSource;

// Auto: the sound card in a window, silent playback headless.
enum class AudioOutput { Auto, Loopback, Silent };

class AudioModule : public Module {
 public:
  explicit AudioModule(const EngineConfig& config, AudioOutput output = AudioOutput::Auto);
  ~AudioModule() override;
  const char* name() const override { return "audio"; }
  void beginFrame() override;
  void afterLateUpdate() override;

  static AudioModule* current();

  bool available() const { return context_ != nullptr || silent_ != nullptr; }
  // OpenAL's loopback device mixes every sample (tests); silent playback mixes none.
  bool loopback() const { return loopback_; }
  bool silent() const { return silent_ != nullptr; }
  // Bumped per device, so that clips re-upload their buffers to a new device.
  unsigned generation() const { return generation_; }
  int sampleRate() const { return sampleRate_; }
  double dspTime() const;
  uint64_t renderedSamples() const { return rendered_; }

  void setPaused(bool paused);
  bool paused() const { return paused_; }
  void setListenerVolume(float v);
  float listenerVolume() const { return listenerVolume_; }

  // Loopback and silent: advance the clock by `samples` (tests; the frame loop calls it from beginFrame).
  void renderSamples(uint64_t samples);
  // Loopback only: every rendered stereo frame (left, right) is appended here (tests).
  void setCapture(std::vector<float>* out) { capture_ = out; }

  // ---- used by AudioSource ----
  void schedule(AudioSource& s, double dspTime);
  void unschedule(AudioSource& s);
  unsigned acquireVoice();
  void releaseVoice(unsigned voice);
  // Sets position and gain of an OpenAL source from the component's placement and settings.
  // A voice is told only what changed since it was last told (each call takes the mixer's lock).
  // Silent playback needs only the pitch.
  void applyPlacement(const AudioSource& s, unsigned voice, float volumeScale) const;
  void setLooping(unsigned voice, bool loop) const;
  // The voice's clip (only while it is stopped), transport, state and play position.
  void setVoiceClip(unsigned voice, const AudioClip& clip);
  void playVoice(unsigned voice);
  void pauseVoice(unsigned voice);
  void stopVoice(unsigned voice);
  VoiceState voiceState(unsigned voice) const;
  float voiceOffset(unsigned voice) const;
  void setVoiceOffset(unsigned voice, float seconds);

 private:
  void startDue(uint64_t untilSample);

  ALCdevice_struct* device_ = nullptr;
  ALCcontext_struct* context_ = nullptr;
  std::unique_ptr<SilentVoices> silent_;
  bool loopback_ = false, paused_ = false;
  int sampleRate_ = 44100;
  unsigned generation_ = 0;
  uint64_t rendered_ = 0;
  double carry_ = 0;      // fractional samples owed to the clock
  double realClock_ = 0;  // device clock of a real device (seconds)
  float listenerVolume_ = 1;
  std::vector<float>* capture_ = nullptr;
  std::vector<float> scratch_;
  struct Pending {
    Ref<AudioSource> source;
    uint64_t sample;
  };
  std::vector<Pending> scheduled_;
  std::vector<unsigned> freeVoices_, allVoices_;
  struct Applied {  // what a voice was last told; NaN and -1 until then
    float x = NAN, y = NAN, z = NAN, gain = NAN, pitch = NAN;
    int loop = -1;
  };
  mutable std::unordered_map<unsigned, Applied> applied_;
  int voicesMade_ = 0;
};

// Adds the audio module and keeps its components linked.
void installAudioModule(Engine& engine, AudioOutput output = AudioOutput::Auto);

}  // namespace eng
