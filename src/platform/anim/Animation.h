#pragma once
// Clip player: a list of named clips, each with a playback state (speed, which may be negative to
// play backwards, time, weight, enabled). Evaluated by the animation module after update on game
// time. Disabling the component freezes the pose.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimPose.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace eng {

struct AnimationState {
  std::string name;
  float time = 0;        // seconds, unwrapped (a looping clip's time keeps growing)
  float speed = 1;       // playback rate; negative plays backwards
  float weight = 0;      // blend weight (cross-fades move it)
  bool enabled = false;  // playing
  WrapMode wrapMode = WrapMode::Once;
  float length = 0;  // seconds
  float normalizedTime() const { return length > 0 ? time / length : 0; }
  void setNormalizedTime(float n) { time = n * length; }

 private:
  friend class Animation;
  size_t clip = 0;
  float fadeTarget = 0, fadeRate = 0;  // weight change per second while cross-fading
  bool fresh = false;                  // started, not yet stepped (events at the start time fire)
  bool stopAfterFade = false;
  AnimBinding binding;
};

class Animation : public Component {
  TORVANE_COMPONENT(Animation, Component)
 public:
  std::vector<AnimationClip> clips;
  std::string defaultClip;
  bool playAutomatically = true;

  static void describe(ClassBuilder<Animation>& c);
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  // Plays a clip alone (others stop). A clip that is already playing continues from its time; use
  // rewind() to restart it. False (and a log line) for an unknown clip.
  bool play(std::string_view name);
  bool play() { return play(defaultClip.empty() && !clips.empty() ? clips.front().name : defaultClip); }
  // Fades the clip in over `fadeLength` seconds of game time while every other clip fades out.
  bool crossFade(std::string_view name, float fadeLength = 0.3f);
  void rewind(std::string_view name);
  void stop(std::string_view name);
  void stop();
  bool isPlaying(std::string_view name) const;
  bool isPlaying() const;
  bool has(std::string_view name) const { return findState(name) != nullptr; }
  // The playback state of a clip, or nullptr when the component has no such clip.
  AnimationState* state(std::string_view name);

  // Advances playback by dt game seconds, fires events and writes the pose (the module calls it).
  void step(float dt);
  // Every enabled Animation (the module's work list).
  static const std::vector<Animation*>& active();

  // Operations by name (button bindings, messages).
  void opPlay(std::string name) { play(name); }
  void opStop() { stop(); }

 private:
  void buildStates();
  const AnimationClip& clip(size_t i) const { return shared_.size() == clips.size() ? *shared_[i] : clips[i]; }
  const AnimationState* findState(std::string_view name) const;
  void start(AnimationState& s);
  std::vector<AnimationState> states_;
  std::vector<std::shared_ptr<const AnimationClip>> shared_;  // what playback samples: see SharedClips
  AnimPose pose_;
};

}  // namespace eng
