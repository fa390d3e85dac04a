/*
 * Plays named clips on a game object by turning playback states into one blended pose layer per
 * step. Calls such as play(), crossFade() and stop() only change times, weights and flags in
 * `states_`; step() then advances fades and time, fires events and hands each state still playing
 * to `pose_`. States match clips by index, and awake() fills `shared_` with the clips that
 * playback samples.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/SharedClips.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(Animation)

namespace {
// Filled by onEnable() and emptied by onDisable(), so a loop whose callbacks can toggle components
// must walk a copy.
std::vector<Animation*>& registry() {
  static std::vector<Animation*> r;
  return r;
}
}  // namespace

const std::vector<Animation*>& Animation::active() {
  return registry();
}

void Animation::describe(ClassBuilder<Animation>& c) {
  c.field("clips", &Animation::clips, "named clips this object can play");
  c.field("defaultClip", &Animation::defaultClip, "clip played when enabled; empty = the first clip");
  c.field("playAutomatically", &Animation::playAutomatically, "play the default clip when enabled");
  c.op("Play", &Animation::opPlay).op("Stop", &Animation::opStop);
}

// Rebuilds only when the counts differ. Playback progress then starts over, and AnimationState
// pointers obtained earlier dangle.
void Animation::buildStates() {
  if (states_.size() == clips.size()) return;
  states_.clear();
  for (size_t i = 0; i < clips.size(); ++i) {
    AnimationState s;
    s.name = clips[i].name;
    s.clip = i;
    s.wrapMode = clips[i].wrapMode;
    s.length = clips[i].length;
    states_.push_back(std::move(s));
  }
}

void Animation::awake() {
  buildStates();
  shared_.clear();
  for (AnimationClip& c : clips) {
    // Prepared first, so the clip passed to intern() already carries its order flag and rotation
    // caches.
    c.prepare();
    shared_.push_back(SharedClips::intern(c));
  }
}

void Animation::onEnable() {
  registry().push_back(this);
  // Disabling leaves the states alone, so a component enabled again resumes its clips instead of
  // restarting the default one.
  if (playAutomatically && !clips.empty() && !isPlaying()) play();
}

void Animation::onDisable() {
  pose_.settleOwed();  // the pose stays as it was last made
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const AnimationState* Animation::findState(std::string_view name) const {
  for (const AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

AnimationState* Animation::state(std::string_view name) {
  buildStates();
  return const_cast<AnimationState*>(findState(name));
}

// A state already enabled keeps its time, so a clip that is fading out can be brought back without
// a jump.
void Animation::start(AnimationState& s) {
  if (!s.enabled) {
    s.time = s.speed < 0 ? s.length : 0;
    s.fresh = true;
  }
  s.enabled = true;
  s.stopAfterFade = false;
}

bool Animation::play(std::string_view name) {
  AnimationState* s = state(name);
  if (!s) {
    Log::warning("'" + gameObject().path() + "': Animation has no clip '" + std::string(name) + "'");
    return false;
  }
  for (AnimationState& o : states_)
    if (&o != s) {
      o.enabled = false;
      o.weight = 0;
      o.fadeRate = 0;
      o.time = 0;
    }
  start(*s);
  s->weight = 1;
  s->fadeRate = 0;
  return true;
}

bool Animation::crossFade(std::string_view name, float fadeLength) {
  AnimationState* s = state(name);
  if (!s) {
    Log::warning("'" + gameObject().path() + "': Animation has no clip '" + std::string(name) + "'");
    return false;
  }
  // Zero, negative and NaN lengths switch at once, which keeps zero out of the division below.
  if (!(fadeLength > 0)) return play(name);
  start(*s);
  for (AnimationState& o : states_) {
    const bool target = &o == s;
    o.fadeTarget = target ? 1.0f : 0.0f;
    // Weights move from where they are: with a 0.3 s fade, a clip at weight 0.5 reaches 1 after
    // 0.15 s.
    o.fadeRate = 1.0f / fadeLength;
    if (!target && o.enabled) o.stopAfterFade = true;
  }
  return true;
}

void Animation::rewind(std::string_view name) {
  if (AnimationState* s = state(name)) {
    s->time = s->speed < 0 ? s->length : 0;
    s->fresh = true;
  }
}

void Animation::stop(std::string_view name) {
  if (AnimationState* s = state(name)) {
    s->enabled = false;
    s->weight = 0;
    s->time = 0;
  }
}

void Animation::stop() {
  for (AnimationState& s : states_) {
    s.enabled = false;
    s.weight = 0;
    s.time = 0;
  }
}

bool Animation::isPlaying(std::string_view name) const {
  const AnimationState* s = findState(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

void Animation::step(float dt) {
  buildStates();
  pose_.beginStep();
  // `shared_` keeps its clips alive, so the pose may sample them later; entries of the public
  // `clips` have to be sampled within this step.
  const bool lasting = shared_.size() == clips.size();
  Ref<Component> self(this);
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    if (!s.enabled) continue;
    const AnimationClip& clip = this->clip(s.clip);
    if (s.fadeRate > 0) {
      const float d = s.fadeRate * dt;
      // Clamping lands exactly on the target (0.95 + 0.1 gives 1), which the equality test below
      // relies on.
      s.weight = s.weight < s.fadeTarget ? std::min(s.fadeTarget, s.weight + d)
                                         : std::max(s.fadeTarget, s.weight - d);
      if (s.weight == s.fadeTarget) s.fadeRate = 0;
      if (s.stopAfterFade && s.weight <= 0) {
        s.enabled = false;
        s.time = 0;
        continue;
      }
    }
    const float from = s.time;
    const bool fresh = s.fresh;
    s.fresh = false;
    s.time += dt * s.speed;
    clip.fireEvents(gameObject(), from, s.time, s.wrapMode, fresh);
    if (!self) return;  // an event destroyed this component at once
    // Fetched again because a handler calling state() can rebuild `states_` and leave `s`
    // dangling.
    AnimationState& s2 = states_[i];
    bool ended = false;
    if (s2.wrapMode == WrapMode::Once &&
        ((s2.speed >= 0 && s2.time >= s2.length) || (s2.speed < 0 && s2.time <= 0)))
      ended = true;
    pose_.addClip(gameObject(), clip, s2.binding,
                  ended ? (s2.speed >= 0 ? s2.length : 0) : s2.time, s2.wrapMode, s2.weight, lasting);
    if (ended) {  // a clip played once ends on its last frame and stops
      s2.enabled = false;
      s2.time = 0;
    }
  }
  // The pose divides by the summed weights, so a lone clip at weight 0.2 still poses fully.
  pose_.endLayer(gameObject(), 1);
}

}  // namespace eng
