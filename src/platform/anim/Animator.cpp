/*
 * Runs a layered state machine over keyframed clips. Names in the content are turned into indices
 * once; after that each step takes at most one transition per layer, advances the clip times,
 * fires the events passed and hands weighted samples to the pose. The run-time tables are built
 * lazily, and playing, fading, parameter access and stepping all ask for them first, so these work
 * before awake(). Parameter values of every type share one float array, which conditions read and
 * transitions clear triggers in. Enabled animators are kept in a static list for whoever steps
 * them.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/anim/SharedClips.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(Animator)

namespace {
std::vector<Animator*>& registry() {
  static std::vector<Animator*> r;
  return r;
}
// Returned by reference when a layer has no state, so it has to outlive the call.
const std::string kNone;
}  // namespace

const std::vector<Animator*>& Animator::active() {
  return registry();
}

void AnimatorParameter::describe(RecordBuilder<AnimatorParameter>& b) {
  b.field("name", &AnimatorParameter::name, "parameter name used by conditions and code");
  b.field("type", &AnimatorParameter::type, "bool, float, int or trigger");
  b.field("defaultValue", &AnimatorParameter::defaultValue,
          "start value; bools and triggers: non-zero is true");
}
void AnimatorCondition::describe(RecordBuilder<AnimatorCondition>& b) {
  b.field("parameter", &AnimatorCondition::parameter, "name of the parameter tested");
  b.field("mode", &AnimatorCondition::mode,
          "if / ifNot (bools, triggers), greater / less / equals / notEqual");
  b.field("threshold", &AnimatorCondition::threshold,
          "value compared against (greater, less, equals, notEqual)");
}
void AnimatorTransition::describe(RecordBuilder<AnimatorTransition>& b) {
  b.field("from", &AnimatorTransition::from, "state name, or * for any state");
  b.field("to", &AnimatorTransition::to, "state entered");
  b.field("layer", &AnimatorTransition::layer, "layer index of both states");
  b.field("conditions", &AnimatorTransition::conditions, "all must hold");
  b.field("hasExitTime", &AnimatorTransition::hasExitTime, "waits for exitTime of the source state");
  b.field("exitTime", &AnimatorTransition::exitTime,
          "normalized time of the source state after which the transition may run");
  b.field("duration", &AnimatorTransition::duration, "cross-fade length").unit("s").range(0, 60);
}
void AnimatorStateDesc::describe(RecordBuilder<AnimatorStateDesc>& b) {
  b.field("name", &AnimatorStateDesc::name, "state name");
  b.field("clip", &AnimatorStateDesc::clip, "name of one of the animator's clips");
  b.field("speed", &AnimatorStateDesc::speed, "playback rate; negative plays backwards");
  b.field("loop", &AnimatorStateDesc::loop, "repeat the clip; otherwise hold its last frame");
  b.field("layer", &AnimatorStateDesc::layer, "layer index of the state");
}
void AnimatorLayer::describe(RecordBuilder<AnimatorLayer>& b) {
  b.field("name", &AnimatorLayer::name, "layer name");
  b.field("weight", &AnimatorLayer::weight, "0..1; layer 0 always counts fully").range(0, 1);
  b.field("defaultState", &AnimatorLayer::defaultState, "state entered at start; empty = the layer's first");
}

void Animator::describe(ClassBuilder<Animator>& c) {
  c.field("clips", &Animator::clips, "clips the states play");
  c.field("states", &Animator::states, "states on every layer");
  c.field("layers", &Animator::layers, "empty: one base layer");
  c.field("parameters", &Animator::parameters, "named values that conditions test");
  c.field("transitions", &Animator::transitions, "moves between states when their conditions hold");
  c.field("speed", &Animator::speed, "multiplies every state's speed");
  // Clip events call operations by name, so an event can start a state or set a trigger on this
  // very animator in the middle of step().
  c.op("Play", &Animator::opPlay).op("SetTrigger", &Animator::opSetTrigger);
}

// Takes effect once: the tables are sized to the lists as they stand at the first call, and the
// steps below depend on their order.
void Animator::build() {
  if (built_) return;
  built_ = true;
  if (layers.empty()) layers.push_back(AnimatorLayer{});
  layers_.assign(layers.size(), Runtime{});
  bound_.assign(states.size(), Bound{});
  for (size_t i = 0; i < states.size(); ++i) {
    // The search does not stop at a match, so the last clip of that name wins: with clips Idle,
    // Run, Idle a state naming Idle gets index 2.
    for (size_t k = 0; k < clips.size(); ++k)
      if (clips[k].name == states[i].clip) bound_[i].clip = static_cast<int>(k);
    if (bound_[i].clip < 0 && !states[i].clip.empty())
      Log::warning("'" + gameObject().path() + "': Animator state '" + states[i].name +
                   "' names a missing clip '" + states[i].clip + "'");
    // Corrected in the state itself, before anything looks states up by layer, because later code
    // indexes layers_ with this number unchecked.
    if (states[i].layer < 0 || states[i].layer >= static_cast<int>(layers.size())) {
      Log::warning("'" + gameObject().path() + "': Animator state '" + states[i].name +
                   "' is on a missing layer; using 0");
      states[i].layer = 0;
    }
  }
  // One slot per parameter in the same order, so an index into parameters is also an index into
  // values_.
  values_.clear();
  for (const AnimatorParameter& p : parameters) values_.push_back(p.defaultValue);
  resolveTransitions();
  for (size_t l = 0; l < layers.size(); ++l) {
    layers_[l].weight = l == 0 ? 1.0f : std::clamp(layers[l].weight, 0.0f, 1.0f);
    // The named default must be on this layer; failing that, the first listed state of the layer
    // is used. A layer without states keeps state -1 and step() passes over it.
    int s = layers[l].defaultState.empty() ? -1 : findState(layers[l].defaultState, static_cast<int>(l));
    if (s < 0)
      for (size_t i = 0; i < states.size(); ++i)
        if (states[i].layer == static_cast<int>(l)) {
          s = static_cast<int>(i);
          break;
        }
    if (s >= 0) enter(static_cast<int>(l), s, 0, 0);
  }
}

// States that share a name get the same id, so a transition from that name applies to each of
// them. If Idle is both state 0 and state 3, nameId_[3] is 0 and equals the transition's fromName
// of 0.
void Animator::resolveTransitions() {
  nameId_.assign(states.size(), -1);
  for (size_t i = 0; i < states.size(); ++i) {
    const int first = findState(states[i].name, -1);
    nameId_[i] = first >= 0 ? first : static_cast<int>(i);
  }
  resolved_.assign(transitions.size(), Resolved{});
  for (size_t k = 0; k < transitions.size(); ++k) {
    const AnimatorTransition& t = transitions[k];
    Resolved& r = resolved_[k];
    r.any = t.from == "*";
    const int from = findState(t.from, -1);
    // No entry of nameId_ is negative, so -2 matches no state and a transition from an unknown
    // name does not run.
    r.fromName = from >= 0 ? from : -2;
    // Looked up on the transition's own layer; a target found only on another layer gives -1,
    // which step() skips.
    r.to = findState(t.to, t.layer);
    for (const AnimatorCondition& c : t.conditions) {
      int slot = -1;
      for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == c.parameter) {
          slot = static_cast<int>(i);
          if (parameters[i].type == AnimatorParamType::Trigger) r.triggers.push_back(slot);
        }
      // Pushed even when it is -1, to keep values parallel to the conditions: conditionsHold()
      // reads both with one index.
      r.values.push_back(slot);
    }
  }
}

// shared_ gets one entry per clip in the same order, since clip() uses one index for both. The
// component's own clips are prepared too, because clip() falls back to them whenever the two sizes
// differ.
void Animator::awake() {
  build();
  shared_.clear();
  for (AnimationClip& c : clips) {
    c.prepare();
    shared_.push_back(SharedClips::intern(c));
  }
}

void Animator::onEnable() {
  registry().push_back(this);
}

void Animator::onDisable() {
  pose_.settleOwed();  // the pose stays as it was last made
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// The first match in list order wins; a negative layer accepts a state on any layer. Gives -1 when
// there is none.
int Animator::findState(std::string_view name, int layer) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name && (layer < 0 || states[i].layer == layer)) return static_cast<int>(i);
  return -1;
}

bool Animator::hasState(std::string_view name) const {
  return findState(name, -1) >= 0;
}

// Gives 0 for no state or a state without a clip, so callers must check before dividing by it.
float Animator::stateLength(int s) const {
  const int c = s >= 0 ? bound_[s].clip : -1;
  return c >= 0 ? clips[c].length : 0;
}

// The state's loop flag alone decides; the clip's own wrapMode plays no part here.
WrapMode Animator::stateWrap(int s) const {
  return states[s].loop ? WrapMode::Loop : WrapMode::ClampForever;
}

// Expects valid indices. It fades only when there is a different state to leave and a positive
// length; otherwise it cuts and drops any fade under way. Entering C while A fades to B makes B
// the outgoing state, and A stops counting at once.
void Animator::enter(int layer, int state, float seconds, float normalizedTime) {
  Runtime& r = layers_[layer];
  if (seconds > 0 && r.state >= 0 && r.state != state) {
    r.prev = r.state;
    r.prevTime = r.time;
    r.fade = 0;
    r.fadeLength = seconds;
  } else {
    r.prev = -1;
    r.fadeLength = 0;
  }
  const float len = stateLength(state);
  const bool backwards = states[state].speed * speed < 0;
  r.state = state;
  // A non-finite time means the natural start, which is the end of the clip when the combined
  // speed is negative. For a 2 s clip, 0.25 gives 0.5 s, and NaN gives 0 forwards or 2 s
  // backwards.
  r.time = std::isfinite(normalizedTime) ? normalizedTime * len : (backwards ? len : 0);
  // Makes the next step also fire events lying exactly on the start time, which would otherwise
  // count as already passed.
  r.fresh = true;
}

bool Animator::play(std::string_view name, int layer, float normalizedTime) {
  build();
  const int s = findState(name, layer);
  if (s < 0) {
    Log::warning("'" + gameObject().path() + "': Animator has no state '" + std::string(name) + "'");
    return false;
  }
  const int l = states[s].layer;
  // Lets callers ask for the same state every frame without restarting it. A finite time gets past
  // this and does restart it.
  if (!std::isfinite(normalizedTime) && layers_[l].state == s) return true;  // already current: continue
  enter(l, s, 0, normalizedTime);
  return true;
}

bool Animator::crossFade(std::string_view name, float seconds, int layer) {
  build();
  const int s = findState(name, layer);
  if (s < 0) {
    Log::warning("'" + gameObject().path() + "': Animator has no state '" + std::string(name) + "'");
    return false;
  }
  const int l = states[s].layer;
  if (layers_[l].state == s) return true;
  // A zero, negative or non-finite length becomes 0, which enter() treats as a cut.
  enter(l, s, std::isfinite(seconds) && seconds > 0 ? seconds : 0, std::numeric_limits<float>::quiet_NaN());
  return true;
}

bool Animator::isCurrentState(int layer, std::string_view name) const {
  // A layer without a state reports an empty name, so the second test keeps an empty query from
  // matching it.
  return currentStateName(layer) == name && !name.empty();
}

const std::string& Animator::currentStateName(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size()) || layers_[layer].state < 0) return kNone;
  return states[layers_[layer].state].name;
}

// The time is not wrapped, so a looping state counts its passes: 5 s into a 2 s clip gives 2.5.
// Exit times are compared with this number, so an exitTime of 1 holds from the end of the first
// pass onwards.
float Animator::currentNormalizedTime(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size()) || layers_[layer].state < 0) return 0;
  const float len = stateLength(layers_[layer].state);
  return len > 0 ? layers_[layer].time / len : 0;
}

bool Animator::isInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].prev >= 0;
}

int Animator::layerIndex(std::string_view name) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == name) return static_cast<int>(i);
  return -1;
}

float Animator::layerWeight(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[layer].weight : 0;
}

void Animator::setLayerWeight(int layer, float weight) {
  build();
  // NaN has to be refused here because clamping would let it through.
  if (layer < 0 || layer >= static_cast<int>(layers_.size()) || !std::isfinite(weight)) {
    Log::warning("'" + gameObject().path() + "': Animator has no layer " + std::to_string(layer));
    return;
  }
  layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Can be const and still hand out a writable slot because values_ is mutable. The type must match
// exactly: reading an Int as a Float finds nothing and is not converted. Warnings are remembered
// by name alone, so a name is reported once whatever type is asked for later.
float* Animator::param(std::string_view name, AnimatorParamType type, bool write) const {
  const_cast<Animator*>(this)->build();
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) {
      if (parameters[i].type != type) break;
      return &values_[i];
    }
  if (std::find(warnedParams_.begin(), warnedParams_.end(), name) == warnedParams_.end()) {
    warnedParams_.emplace_back(name);
    Log::warning("'" + gameObject().path() + "': Animator has no parameter '" + std::string(name) +
                 "' of that type" + (write ? " to set" : " to read"));
  }
  return nullptr;
}

void Animator::setBool(std::string_view n, bool v) {
  if (float* p = param(n, AnimatorParamType::Bool, true)) *p = v ? 1.0f : 0.0f;
}
bool Animator::getBool(std::string_view n) const {
  const float* p = param(n, AnimatorParamType::Bool, false);
  return p && *p != 0;
}
void Animator::setFloat(std::string_view n, float v) {
  // A non-finite value is dropped and the old one stays; the lookup comes first, so an unknown
  // name still warns.
  if (float* p = param(n, AnimatorParamType::Float, true); p && std::isfinite(v)) *p = v;
}
float Animator::getFloat(std::string_view n) const {
  const float* p = param(n, AnimatorParamType::Float, false);
  return p ? *p : 0;
}
void Animator::setInteger(std::string_view n, int v) {
  if (float* p = param(n, AnimatorParamType::Int, true)) *p = static_cast<float>(v);
}
int Animator::getInteger(std::string_view n) const {
  const float* p = param(n, AnimatorParamType::Int, false);
  return p ? static_cast<int>(*p) : 0;
}
void Animator::setTrigger(std::string_view n) {
  // Stays set until a transition that tests it runs or resetTrigger() clears it.
  if (float* p = param(n, AnimatorParamType::Trigger, true)) *p = 1;
}
void Animator::resetTrigger(std::string_view n) {
  if (float* p = param(n, AnimatorParamType::Trigger, true)) *p = 0;
}

// An empty list holds, which leaves such a transition to its exit time, or lets it run at once
// without one. A condition on an unknown parameter fails the whole transition.
bool Animator::conditionsHold(const AnimatorTransition& t, const Resolved& r) const {
  for (size_t k = 0; k < t.conditions.size(); ++k) {
    const AnimatorCondition& c = t.conditions[k];
    if (r.values[k] < 0) return false;
    const float v = values_[r.values[k]];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v != 0;
        break;
      case AnimatorConditionMode::IfNot:
        ok = v == 0;
        break;
      case AnimatorConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < c.threshold;
        break;
      // An exact float comparison; it suits Int parameters, which are stored as whole floats.
      case AnimatorConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Handles each layer in a fixed order: transition, outgoing clip, current clip, then the layer's
// blend into the pose. Layers share the parameters, so a trigger consumed on layer 0 is already
// clear when layer 1 is tested.
void Animator::step(float dt) {
  build();
  // Transitions may be added or removed after build(); a change in their number has the names
  // resolved again before resolved_ is indexed.
  if (resolved_.size() != transitions.size() || nameId_.size() != states.size()) resolveTransitions();
  // An event handler may destroy this component. The reference is tested after each fireEvents()
  // call, before any member is touched again.
  Ref<Component> self(this);
  pose_.beginStep();
  // True when clip() returns the shared copies, false when it returns this component's own clips.
  const bool lasting = shared_.size() == clips.size();
  for (size_t l = 0; l < layers_.size(); ++l) {
    // Transitions: the first whose conditions hold runs; triggers it reads are consumed.
    for (size_t k = 0; k < transitions.size(); ++k) {
      const AnimatorTransition& t = transitions[k];
      const Resolved& rt = resolved_[k];
      Runtime& r = layers_[l];
      if (t.layer != static_cast<int>(l) || r.state < 0) continue;
      if (!rt.any && nameId_[r.state] != rt.fromName) continue;
      const int to = rt.to;
      // An any-state transition must not re-enter the state it leads to, or it would restart that
      // state every step while its conditions hold.
      if (to < 0 || (rt.any && to == r.state)) continue;
      if (t.hasExitTime && currentNormalizedTime(static_cast<int>(l)) < t.exitTime) continue;
      if (!conditionsHold(t, rt)) continue;
      for (int i : rt.triggers) values_[i] = 0;
      enter(static_cast<int>(l), to, t.duration, std::numeric_limits<float>::quiet_NaN());
      break;
    }

    Runtime& r = layers_[l];
    if (r.state < 0) continue;
    // The current state's share, counting this step; the outgoing state gets the rest. With a 0.2
    // s fade, 0.05 s done and dt 0.05, both get 0.5. Without a fade the current state gets 1.
    const float frac = r.prev >= 0 && r.fadeLength > 0 ? std::min(1.0f, (r.fade + dt) / r.fadeLength) : 1.0f;
    if (r.prev >= 0) {
      r.fade += dt;
      // The outgoing state keeps playing and firing its events while it fades.
      const float from = r.prevTime;
      r.prevTime += dt * states[r.prev].speed * speed;
      Bound& b = bound_[r.prev];
      if (b.clip >= 0) {
        clip(b.clip).fireEvents(gameObject(), from, r.prevTime, stateWrap(r.prev), false);
        if (!self) return;
        pose_.addClip(gameObject(), clip(b.clip), b.binding, r.prevTime, stateWrap(r.prev), 1 - frac,
                      lasting);
      }
      if (frac >= 1) r.prev = -1;
    }
    Runtime& r2 = layers_[l];
    // Read only after the outgoing clip's events, since one of them may have switched the state.
    const int s = r2.state;
    const float from = r2.time;
    const bool fresh = r2.fresh;
    // Cleared before the events fire, so that a state entered by one of them keeps its own mark
    // for the next step.
    r2.fresh = false;
    r2.time += dt * states[s].speed * speed;
    Bound& b = bound_[s];
    if (b.clip >= 0) {
      clip(b.clip).fireEvents(gameObject(), from, r2.time, stateWrap(s), fresh);
      if (!self) return;
      pose_.addClip(gameObject(), clip(b.clip), b.binding, layers_[l].time, stateWrap(s), frac, lasting);
    }
    // Layer 0 counts fully even if setLayerWeight() stored something else for it.
    pose_.endLayer(gameObject(), l == 0 ? 1.0f : layers_[l].weight);
  }
}

}  // namespace eng
