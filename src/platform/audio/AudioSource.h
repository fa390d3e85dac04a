#pragma once
// A sound emitter on an object. spatialBlend 0 is heard flat (music, interface), 1 fully placed in
// 3-D with distance roll-off between minDistance and maxDistance; values between mix the two.
// One-shots (playOneShot) layer over the main clip and follow the object.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace eng {

enum class AudioRolloff { Logarithmic, Linear };

class AudioSource : public Component {
  TORVANE_COMPONENT(AudioSource, eng::Component)

 public:
  std::string clipName;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloff rolloff = AudioRolloff::Logarithmic;

  static void describe(ClassBuilder<AudioSource>& c);
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  ~AudioSource() override;

  void setClip(AudioClipPtr clip);
  const AudioClipPtr& clip() const { return clip_; }
  void play();
  void playOneShot(const AudioClipPtr& clip, float volumeScale = 1);
  // Starts the clip when the audio clock reaches `dspTime` (seconds); at once when it has passed.
  void playScheduled(double dspTime);
  void pause();
  void unPause();
  void stop();
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Play position of the main clip, seconds.
  float time() const;
  void setTime(float seconds);

  // Audio module internals.
  void startNow();
  void sync();
  void forgetVoices();
  unsigned voice() const { return voice_; }
  float distanceGain(float distance) const;
  static const std::vector<AudioSource*>& all();

 private:
  struct OneShot {
    unsigned voice;
    float volumeScale;
  };
  void release();
  bool ensureVoice();
  AudioClipPtr clip_;
  unsigned voice_ = 0;
  std::vector<OneShot> oneShots_;
  bool scheduled_ = false, paused_ = false;
  int slot_ = -1;
};

}  // namespace eng

TORVANE_ENUM(eng::AudioRolloff, "Logarithmic", "Linear")
