#pragma once
// A mono sound in memory: float samples in -1..1 at `frequency` samples per second. Mono so that
// every clip can be placed in 3-D. The device copy (an OpenAL buffer) is made on first play.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
 public:
  AudioClip(std::string name, int frequency, std::vector<float> samples);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  size_t sampleCount() const { return samples_.size(); }
  const std::vector<float>& samples() const { return samples_; }
  float length() const { return frequency_ > 0 ? static_cast<float>(samples_.size()) / frequency_ : 0.0f; }

  // Audio module internals: the OpenAL buffer for the current device (0 when none).
  unsigned buffer() const;
  static void releaseAllBuffers();  // before the device closes

 private:
  std::string name_;
  int frequency_;
  std::vector<float> samples_;
  mutable unsigned buffer_ = 0;
  mutable unsigned generation_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eng
