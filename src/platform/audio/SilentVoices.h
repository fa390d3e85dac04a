#pragma once
// Playback without a mixer, for headless runs where nobody listens: each voice only advances its
// play position, exactly as OpenAL Soft's mixer advances it, so that a sound ends on the same
// output sample, and its offset reads the same, as when it is mixed. The mixer steps through a
// clip in fixed point (12 fractional bits per source sample) at a step of
// round(clipRate / outputRate * pitch * 4096), at least 1 and at most 255 samples per output
// sample; a clip that has not reached its end plays on, a looping one wraps to its start.
#include <cstdint>
#include <vector>

namespace eng {

enum class VoiceState { Initial, Playing, Paused, Stopped };

class SilentVoices {
 public:
  explicit SilentVoices(int outputRate) : outputRate_(outputRate) {}
  // Voice ids count from 1, as OpenAL names its sources.
  unsigned add();
  // A clip of `samples` at `rate` samples per second; refused (as by OpenAL) while playing or paused.
  void setClip(unsigned v, uint64_t samples, int rate);
  void setPitch(unsigned v, float pitch);
  void setLooping(unsigned v, bool loop);
  // Play from the start (or from an offset set while stopped); a paused voice resumes. A voice
  // without samples goes straight to stopped.
  void play(unsigned v);
  void pause(unsigned v);
  void stop(unsigned v);
  VoiceState state(unsigned v) const;
  // Play position in seconds (0 unless playing or paused).
  double offset(unsigned v) const;
  // Moves a playing or paused voice; a stopped one starts there when next played. Positions at or
  // past the clip's end are refused.
  void setOffset(unsigned v, double seconds);
  // The output has played `samples` more samples.
  void advance(uint64_t samples);

  static constexpr int kFracBits = 12;

 private:
  struct Voice {
    VoiceState state = VoiceState::Initial;
    uint64_t length = 0, pos = 0;
    uint32_t frac = 0;
    int rate = 1;
    float pitch = 1;
    uint32_t step = 1u << kFracBits;
    bool loop = false;
    bool listed = false;   // in playing_
    bool pending = false;  // an offset waits for the next play
    uint64_t pendingPos = 0;
    uint32_t pendingFrac = 0;
  };
  Voice* find(unsigned v);
  const Voice* find(unsigned v) const;
  void updateStep(Voice& voice) const;
  void list(Voice& voice, unsigned v);
  bool place(const Voice& voice, double seconds, uint64_t& pos, uint32_t& frac) const;

  int outputRate_;
  std::vector<Voice> voices_;
  std::vector<unsigned> playing_;  // ids of voices that may be playing (pruned as they stop)
};

}  // namespace eng
