/*
 * Turns keyframed tracks and timed events into sampled values and messages. Unwrapped playback
 * time passes through localTime() to a position within the clip, where sampleVec() and sampleRot()
 * find the surrounding keys with locate() and blend them. prepare() stores the key order and
 * rotation data that speed this up; without it, rotations are converted from euler angles at every
 * sample. fireEvents() takes unwrapped times instead, so that one step can cover several passes of
 * a repeating clip.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {

void AnimKey::describe(RecordBuilder<AnimKey>& b) {
  b.field("time", &AnimKey::time, "time of the key from the clip's start").unit("s");
  b.field("value", &AnimKey::value, "metres (position), euler degrees (rotation) or factors (scale)");
}

void AnimTrack::describe(RecordBuilder<AnimTrack>& b) {
  b.field("path", &AnimTrack::path, "child path below the animated object; empty = the object itself");
  b.field("property", &AnimTrack::property, "position, rotation or scale (local)");
  b.field("keys", &AnimTrack::keys, "keyframes in time order");
}

void AnimEvent::describe(RecordBuilder<AnimEvent>& b) {
  b.field("time", &AnimEvent::time, "time of the event from the clip's start").unit("s");
  b.field("function", &AnimEvent::function, "operation called on the animated object");
  b.field("argument", &AnimEvent::argument, "which parameter is passed: none, float, int or string");
  b.field("floatParameter", &AnimEvent::floatParameter, "number passed when argument is float");
  b.field("intParameter", &AnimEvent::intParameter, "whole number passed when argument is int");
  b.field("stringParameter", &AnimEvent::stringParameter, "text passed when argument is string");
}

void AnimationClip::describe(RecordBuilder<AnimationClip>& b) {
  b.field("name", &AnimationClip::name, "name the clip is played by");
  b.field("length", &AnimationClip::length, "length of the clip").unit("s").range(0, 3600);
  b.field("wrapMode", &AnimationClip::wrapMode, "once, loop, pingPong or clampForever");
  b.field("tracks", &AnimationClip::tracks, "animated properties, each with its keyframes");
  b.field("events", &AnimationClip::events, "operations called at set times of the clip");
}

// Only the parameter chosen by `argument` is passed on; None yields a default Value, whatever the
// other fields hold.
Value AnimEvent::arg() const {
  switch (argument) {
    case AnimEventArg::Float:
      return Value(floatParameter);
    case AnimEventArg::Int:
      return Value(intParameter);
    case AnimEventArg::String:
      return Value(stringParameter);
    case AnimEventArg::None:
      break;
  }
  return {};
}

float AnimationClip::localTime(float time, WrapMode wrap) const {
  // Rejects zero, negative and NaN lengths before they reach fmod() as a divisor.
  if (!(length > 0) || !std::isfinite(time)) return 0;
  switch (wrap) {
    case WrapMode::Loop: {
      // fmod() keeps the sign of `time`, hence the correction: for length 2, time 5 gives 1 and
      // -0.5 gives 1.5. An exact multiple maps to 0, not to the last frame.
      float t = std::fmod(time, length);
      return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
      // One cycle is there and back: for length 2, time 3 folds to 1, and -0.5 becomes 3.5, then
      // 0.5.
      float t = std::fmod(time, 2 * length);
      if (t < 0) t += 2 * length;
      return t > length ? 2 * length - t : t;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
      break;
  }
  return std::clamp(time, 0.0f, length);
}

namespace {
// Index of the key at or before t, and the blend fraction toward the next one.
size_t locate(const AnimTrack& tr, float t, float& frac, size_t* hint) {
  const std::vector<AnimKey>& keys = tr.keys;
  frac = 0;
  // Times outside the keys hold the nearest end key with a zero fraction. Callers handle an empty
  // track themselves, since index 0 would not exist there.
  if (keys.size() < 2 || t <= keys.front().time) return 0;
  if (t >= keys.back().time) return keys.size() - 1;
  size_t i = hint ? *hint : 0;
  // The last span is tried before searching, as playback mostly stays in it or moves to the next.
  // With ordered keys only one span can hold t, because two keys at the same time enclose nothing,
  // so the shortcut and the search agree.
  if (!hint || !tr.ordered || i + 1 >= keys.size() || !(keys[i].time <= t && t < keys[i + 1].time)) {
    // Finds the first key later than t and steps back one. For keys at 0, 1 and 2 with t = 1.5 it
    // finds index 2, so i is 1 and the fraction 0.5.
    const auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    i = static_cast<size_t>(it - keys.begin()) - 1;
    if (hint) *hint = i;
  }
  const float span = keys[i + 1].time - keys[i].time;
  frac = span > 0 ? (t - keys[i].time) / span : 0;
  return i;
}
}  // namespace

Vec3 AnimationClip::sampleVec(const AnimTrack& tr, float t, size_t* span) const {
  // An empty track yields the neutral value; a scale of 0 would collapse the object.
  if (tr.keys.empty()) return tr.property == AnimProperty::Scale ? Vec3(1) : Vec3(0);
  float f;
  const size_t i = locate(tr, t, f, span);
  // The index test comes first because the last key has no successor to blend with.
  if (i + 1 >= tr.keys.size() || f == 0) return tr.keys[i].value;
  return glm::mix(tr.keys[i].value, tr.keys[i + 1].value, f);
}

// Has to run again after keys are edited: sampleRot() compares only counts, so changed values with
// the same number of keys would still use the old rotations. Clearing first makes repeated calls
// harmless.
void AnimationClip::prepare() {
  for (AnimTrack& tr : tracks) {
    tr.ordered = std::is_sorted(tr.keys.begin(), tr.keys.end(),
                                [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    tr.rotations.clear();
    tr.spans.clear();
    if (tr.property != AnimProperty::Rotation) continue;
    tr.rotations.reserve(tr.keys.size());
    for (const AnimKey& k : tr.keys) tr.rotations.push_back(math::euler(k.value));
    // glm::slerp's own steps up to the fraction, so that sampling blends to the same bits.
    for (size_t k = 0; k + 1 < tr.rotations.size(); ++k) {
      RotSpan sp;
      sp.to = tr.rotations[k + 1];
      float cosTheta = glm::dot(tr.rotations[k], sp.to);
      // q and -q are the same rotation; flipping the sign of one makes the blend take the shorter
      // arc.
      if (cosTheta < 0.0f) {
        sp.to = -sp.to;
        cosTheta = -cosTheta;
      }
      // For nearly equal rotations the sine approaches 0 and the division in sampleRot() would
      // break down, so these spans blend linearly.
      sp.linear = cosTheta > 1.0f - glm::epsilon<float>();
      if (!sp.linear) {
        sp.angle = std::acos(cosTheta);
        sp.sinAngle = std::sin(sp.angle);
      }
      tr.spans.push_back(sp);
    }
  }
}

Quat AnimationClip::sampleRot(const AnimTrack& tr, float t, size_t* span) const {
  if (tr.keys.empty()) return Quat(1, 0, 0, 0);
  float f;
  const size_t i = locate(tr, t, f, span);
  const bool cached = tr.rotations.size() == tr.keys.size();
  auto key = [&](size_t k) { return cached ? tr.rotations[k] : math::euler(tr.keys[k].value); };
  const Quat a = key(i);
  if (i + 1 >= tr.keys.size() || f == 0) return a;
  // Without matching caches the general slerp does the work, so an unprepared clip can still be
  // sampled.
  if (!cached || tr.spans.size() + 1 != tr.keys.size()) return glm::slerp(a, key(i + 1), f);
  const RotSpan& sp = tr.spans[i];
  if (sp.linear) return Quat(glm::mix(a.w, sp.to.w, f), glm::mix(a.x, sp.to.x, f), glm::mix(a.y, sp.to.y, f), glm::mix(a.z, sp.to.z, f));
  // Each end is weighted by a sine ratio: with an angle of 90 degrees and f = 0.5, both get about
  // 0.707.
  return (std::sin((1.0f - f) * sp.angle) * a + std::sin(f * sp.angle) * sp.to) / sp.sinAngle;
}

// Fires events in the interval after `from` up to and including `to`, in either direction.
// Consecutive steps share an endpoint, so leaving out `from` prevents a second firing there;
// `includeFrom` admits it for a clip that has just started.
void AnimationClip::fireEvents(Object& receiver, float from, float to, WrapMode wrap,
                               bool includeFrom) const {
  if (events.empty() || !(length > 0) || !std::isfinite(from) || !std::isfinite(to)) return;
  const bool forward = to >= from;
  if (from == to && !includeFrom) return;
  const bool repeats = wrap == WrapMode::Loop || wrap == WrapMode::PingPong;
  // For length 1, a step from 0.95 to 1.1 ends at 1 and fires an event there; the next step clamps
  // to an empty interval and fires nothing.
  if (!repeats) {  // playback stops (or clamps) at the ends
    from = std::clamp(from, 0.0f, length);
    to = std::clamp(to, 0.0f, length);
  }
  const float lo = std::min(from, to), hi = std::max(from, to);
  auto inside = [&](float u) {
    if (forward) return (u > from || (includeFrom && u == from)) && u <= to;
    return (u < from || (includeFrom && u == from)) && u >= to;
  };
  // Collect first so that events of one pass fire in playback order.
  struct Due {
    float at;
    const AnimEvent* ev;
  };
  std::vector<Due> due;
  long c0 = 0, c1 = 0;
  if (repeats) {
    // floor() numbers the passes, also below zero. For length 2, a step from 3.5 to 4.5 touches
    // passes 1 and 2, so an event at 0.2 is tried at 2.2 and 4.2, and only 4.2 fires.
    c0 = static_cast<long>(std::floor(lo / length));
    c1 = static_cast<long>(std::floor(hi / length));
    constexpr long kMaxPasses = 64;  // a huge step through a tiny clip fires each event at most this often
    if (c1 - c0 > kMaxPasses) c0 = c1 - kMaxPasses;
  }
  for (long c = c0; c <= c1; ++c)
    for (const AnimEvent& e : events) {
      const float et = std::clamp(e.time, 0.0f, length);
      // Odd passes run backwards: for length 2, an event at 0.5 falls at 3.5 in pass 1, which
      // localTime() maps back to 0.5.
      const bool reversed = wrap == WrapMode::PingPong && (c % 2 != 0);
      const float u = static_cast<float>(c) * length + (reversed ? length - et : et);
      if (inside(u)) due.push_back({u, &e});
    }
  // A stable sort keeps events due at the same moment in the order they were collected, by pass
  // and then by place in `events`.
  std::stable_sort(due.begin(), due.end(),
                   [&](const Due& a, const Due& b) { return forward ? a.at < b.at : a.at > b.at; });
  for (const Due& d : due) {
    // An unnamed event is skipped silently, while one that sendMessage() reports as undelivered is
    // logged and the rest still go out.
    if (d.ev->function.empty()) continue;
    if (!receiver.sendMessage(d.ev->function, d.ev->arg()))
      Log::warning("animation event '" + d.ev->function + "' of clip '" + name + "' on '" + receiver.path() +
                   "' has no receiver");
  }
}

}  // namespace eng
