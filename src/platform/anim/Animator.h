#pragma once
// State-machine animator: named states (each a clip with a speed and a loop flag) on layers, a
// default state per layer, parameters (bool, float, int, trigger) and optional transitions between
// states. Layer 0 is the base; a higher layer overrides what it animates by its weight.
// Evaluated by the animation module after update on game time; disabling the component freezes the
// pose. Events of the clips call operations by name on this object.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimPose.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace eng {

enum class AnimatorParamType { Bool, Float, Int, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  std::string name;
  AnimatorParamType type = AnimatorParamType::Bool;
  float defaultValue = 0;
  static void describe(RecordBuilder<AnimatorParameter>& b);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  static void describe(RecordBuilder<AnimatorCondition>& b);
};

struct AnimatorTransition {
  std::string from;
  std::string to;
  int layer = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0.1f;
  static void describe(RecordBuilder<AnimatorTransition>& b);
};

struct AnimatorStateDesc {
  std::string name;
  std::string clip;
  float speed = 1;
  bool loop = true;
  int layer = 0;
  static void describe(RecordBuilder<AnimatorStateDesc>& b);
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  float weight = 1;
  std::string defaultState;
  static void describe(RecordBuilder<AnimatorLayer>& b);
};

class Animator : public Component {
  TORVANE_COMPONENT(Animator, Component)
 public:
  std::vector<AnimationClip> clips;
  std::vector<AnimatorStateDesc> states;
  std::vector<AnimatorLayer> layers;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;
  float speed = 1;

  static void describe(ClassBuilder<Animator>& c);
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  // Plays a state at once. layer -1: the layer that has the state. A NaN normalized time starts the
  // state from its beginning unless it is already current (then it continues). False for an unknown
  // state.
  bool play(std::string_view state, int layer = -1,
            float normalizedTime = std::numeric_limits<float>::quiet_NaN());
  // Cross-fades to a state over `seconds` of game time. The state is current from this call on.
  bool crossFade(std::string_view state, float seconds, int layer = -1);
  bool isCurrentState(int layer, std::string_view name) const;
  const std::string& currentStateName(int layer = 0) const;
  float currentNormalizedTime(int layer = 0) const;
  bool isInTransition(int layer = 0) const;
  bool hasState(std::string_view name) const;

  int layerCount() const { return static_cast<int>(layers_.size()); }
  int layerIndex(std::string_view name) const;
  float layerWeight(int layer) const;
  void setLayerWeight(int layer, float weight);

  // Unknown parameters log once and read as false / 0.
  void setBool(std::string_view name, bool v);
  bool getBool(std::string_view name) const;
  void setFloat(std::string_view name, float v);
  float getFloat(std::string_view name) const;
  void setInteger(std::string_view name, int v);
  int getInteger(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);

  // Advances by dt game seconds, runs transitions, fires events, writes the pose (the module calls it).
  void step(float dt);
  static const std::vector<Animator*>& active();

  void opPlay(std::string s) { play(s); }
  void opSetTrigger(std::string s) { setTrigger(s); }

 private:
  struct Runtime {
    int state = -1, prev = -1;     // indices into states
    float time = 0, prevTime = 0;  // seconds, unwrapped
    float fade = 0, fadeLength = 0;
    bool fresh = false;
    float weight = 1;
  };
  struct Bound {
    int clip = -1;
    AnimBinding binding;
  };
  // A transition's names resolved to indices once (names compare as the index of the first state
  // or parameter that bears them).
  struct Resolved {
    bool any = false;
    int fromName = -2;                // first state named `from`; -2: none
    int to = -1;                      // the state entered, on the transition's layer
    std::vector<int> values;          // per condition: its parameter's value slot (-1: none)
    std::vector<int> triggers;        // trigger slots the transition consumes
  };
  void build();
  void resolveTransitions();
  int findState(std::string_view name, int layer) const;
  float* param(std::string_view name, AnimatorParamType type, bool write) const;
  float stateLength(int s) const;
  WrapMode stateWrap(int s) const;
  void enter(int layer, int state, float seconds, float normalizedTime);
  bool conditionsHold(const AnimatorTransition& t, const Resolved& r) const;

  const AnimationClip& clip(int i) const { return shared_.size() == clips.size() ? *shared_[i] : clips[i]; }

  std::vector<std::shared_ptr<const AnimationClip>> shared_;  // what playback samples: see SharedClips
  std::vector<Runtime> layers_;
  std::vector<Bound> bound_;
  std::vector<int> nameId_;  // per state: the first state of the same name
  std::vector<Resolved> resolved_;
  mutable std::vector<float> values_;  // parameter values, in `parameters` order
  mutable std::vector<std::string> warnedParams_;
  AnimPose pose_;
  bool built_ = false;
};

}  // namespace eng

TORVANE_ENUM(eng::AnimatorParamType, "bool", "float", "int", "trigger")
TORVANE_ENUM(eng::AnimatorConditionMode, "if", "ifNot", "greater", "less", "equals", "notEqual")
