#pragma once
// OpenAL Soft device, listener, clock and per-frame source updates.
// Headless runs and tests use OpenAL's loopback device: each frame renders exactly
// unscaledDelta x sampleRate samples, so the clock and scheduled starts are sample-exact and
// repeatable. Windowed runs open the sound card and fall back to loopback when there is none.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace eng {

class AudioSource;

class AudioModule : public Module {
 public:
  explicit AudioModule(const EngineConfig& config, bool forceLoopback = false);
  ~AudioModule() override;
  const char* name() const override { return "audio"; }
  void beginFrame() override;
  void afterLateUpdate() override;

  static AudioModule* current();

  bool available() const { return context_ != nullptr; }
  bool loopback() const { return loopback_; }
  // Bumped per device, so that clips re-upload their buffers to a new device.
  unsigned generation() const { return generation_; }
  int sampleRate() const { return sampleRate_; }
  double dspTime() const;
  uint64_t renderedSamples() const { return rendered_; }

  void setPaused(bool paused);
  bool paused() const { return paused_; }
  void setListenerVolume(float v);
  float listenerVolume() const { return listenerVolume_; }

  // Loopback only: advance the clock by `samples` (tests; the frame loop calls it from beginFrame).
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
  void applyPlacement(const AudioSource& s, unsigned voice, float volumeScale) const;
  void setLooping(unsigned voice, bool loop) const;

 private:
  void startDue(uint64_t untilSample);

  ALCdevice_struct* device_ = nullptr;
  ALCcontext_struct* context_ = nullptr;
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

// Adds the audio module (headless: loopback device) and keeps its components linked.
void installAudioModule(Engine& engine);

}  // namespace eng
