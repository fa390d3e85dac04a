/*
 * Keeps running tweens in one process-wide list and moves them forward a frame at a time. Starting
 * a tween only appends a record; advance() then computes each value, hands it to callbacks or
 * writes a punch rotation, and marks finished records dead. Callbacks may start or stop tweens in
 * mid-pass, so records are flagged during a pass and erased once the outermost pass ends. The path
 * functions stand apart from that list and compute a point from their arguments alone.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace eng {
namespace {

enum class TweenKind { Value, Punch };

// One running tween. Value tweens use from, to and the callbacks, while punches use punchAmount
// and punchStart. A record with seconds equal to 0 finishes on its first step after any delay.
struct Rec {
  TweenId id = 0;
  TweenKind kind = TweenKind::Value;
  Ref<Object> target;
  float from = 0, to = 1, seconds = 0, elapsed = 0, delay = 0;
  Ease ease = Ease::Linear;
  LoopType loop = LoopType::None;
  bool forward = true;  // ping-pong direction
  TweenCallback onUpdate, onComplete;
  Vec3 punchAmount{0};
  Quat punchStart{1, 0, 0, 0};
  bool dead = false;
};

struct State {
  std::vector<Rec> recs;
  TweenId nextId = 1;
  int depth = 0;  // > 0 while advancing: removals are deferred
};

// Built on first use, so callers don't depend on static initialization order.
State& st() {
  static State s;
  return s;
}

// A function takes precedence over an operation name when both are set.
void call(Object& target, const TweenCallback& cb, float v) {
  if (cb.fn) {
    cb.fn(v);
    return;
  }
  if (cb.op.empty()) return;
  if (!target.sendMessage(cb.op, Value(v)))
    Log::warning("tween on '" + target.path() + "': no component has the operation '" + cb.op + "'");
}

// The classic punch curve: a sine under an exponential decay, 0 at both ends.
float punch(float t) {
  // The cut at 1 is needed: the sine has not finished a cycle there, so the formula would leave a
  // small remainder. At t = 0.075, a quarter of the period, the sine is 1 and the result about
  // 0.59.
  if (t <= 0 || t >= 1) return 0;
  constexpr float period = 0.3f;
  return std::pow(2.0f, -10 * t) * std::sin(t * (2 * math::kPi) / period);
}

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Point at parameter u in [0, segments] where segment i runs from path[i] to path[i+1]; the ends are
// extended by mirroring so the curve starts and ends on the first and last points.
Vec3 curveAt(std::span<const Vec3> p, float u) {
  // Needs at least two points, which pointOnPath ensures before calling.
  const int n = static_cast<int>(p.size());
  const int segs = n - 1;
  // The clamp lets u equal to the segment count land at the end of the last segment (f = 1)
  // instead of reading past the path.
  int i = std::clamp(static_cast<int>(std::floor(u)), 0, segs - 1);
  const float f = u - static_cast<float>(i);
  const Vec3 a = i > 0 ? p[i - 1] : p[0] + (p[0] - p[1]);
  const Vec3 d = i + 2 < n ? p[i + 2] : p[n - 1] + (p[n - 1] - p[n - 2]);
  return catmullRom(a, p[i], p[i + 1], d, f);
}

void finishPunch(Rec& r) {
  if (Object* o = r.target.get()) o->transform().setLocalRotation(r.punchStart);
}

// Shifts records, so it must not run while advance() is walking the list by index.
void compact() {
  auto& v = st().recs;
  v.erase(std::remove_if(v.begin(), v.end(), [](const Rec& r) { return r.dead; }), v.end());
}

// The pointer holds only until the list next grows or is compacted.
Rec* findRec(TweenId id) {
  for (auto& r : st().recs)
    if (r.id == id && !r.dead) return &r;
  return nullptr;
}

}  // namespace

TweenId Tween::value(Object& target, float from, float to, float seconds, Ease ease, TweenCallback onUpdate,
                     TweenCallback onComplete, TweenOptions options) {
  if (!std::isfinite(from) || !std::isfinite(to)) {
    Log::warning("tween on '" + target.path() + "': refused a non-finite start or end value");
    return 0;
  }
  Rec r;
  r.id = st().nextId++;
  r.target = Ref<Object>(&target);
  r.from = from;
  r.to = to;
  // A negative, zero or non-finite duration becomes 0, so the tween jumps to its end value on its
  // first step.
  r.seconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  r.delay = std::isfinite(options.delay) && options.delay > 0 ? options.delay : 0;
  r.ease = ease;
  r.loop = options.loop;
  // A zero-length loop would complete on every frame and make the fmod in advance() divide by
  // zero.
  if (r.loop != LoopType::None && r.seconds == 0) {
    Log::warning("tween on '" + target.path() + "': a looping tween needs a duration; it runs once");
    r.loop = LoopType::None;
  }
  r.onUpdate = std::move(onUpdate);
  r.onComplete = std::move(onComplete);
  st().recs.push_back(std::move(r));
  return st().recs.back().id;
}

TweenId Tween::punchRotation(Object& target, const Vec3& amountDegrees, float seconds) {
  Quat start = target.transform().localRotation();
  for (auto& r : st().recs)
    if (!r.dead && r.kind == TweenKind::Punch && r.target == &target) {
      start = r.punchStart;  // keep the rest rotation of the running punch, or the object drifts
      r.dead = true;
    }
  Rec r;
  r.id = st().nextId++;
  r.kind = TweenKind::Punch;
  r.target = Ref<Object>(&target);
  r.seconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  r.punchAmount = math::isFinite(amountDegrees) ? amountDegrees : Vec3(0);
  r.punchStart = start;
  st().recs.push_back(std::move(r));
  // The new record is live and last, so back() is still the right one after compacting.
  if (st().depth == 0) compact();
  return st().recs.back().id;
}

void Tween::stop(Object& target) {
  for (auto& r : st().recs)
    if (!r.dead && r.target == &target) {
      if (r.kind == TweenKind::Punch) finishPunch(r);
      r.dead = true;
    }
  if (st().depth == 0) compact();
}

void Tween::stop(TweenId id) {
  if (Rec* r = findRec(id)) {
    if (r->kind == TweenKind::Punch) finishPunch(*r);
    r->dead = true;
  }
  if (st().depth == 0) compact();
}

bool Tween::isRunning(TweenId id) {
  Rec* r = findRec(id);
  // A destroyed target counts as not running even before advance() has retired its record.
  return r && r->target;
}

size_t Tween::count(const Object& target) {
  size_t n = 0;
  for (auto& r : st().recs)
    if (!r.dead && r.target == &target) ++n;
  return n;
}

size_t Tween::count() {
  size_t n = 0;
  for (auto& r : st().recs)
    if (!r.dead && r.target) ++n;
  return n;
}

void Tween::clear() {
  if (st().depth > 0) {
    // A pass in progress still indexes up to its starting count, so the records must stay in place
    // until it ends.
    for (auto& r : st().recs) r.dead = true;
    return;
  }
  st().recs.clear();
}

void Tween::advance(float dt) {
  // Written as a negation so that NaN is caught along with negative steps.
  if (!(dt >= 0)) dt = 0;
  State& s = st();
  ++s.depth;
  // Tweens started by callbacks are appended and first move next frame.
  const size_t n = s.recs.size();
  for (size_t i = 0; i < n; ++i) {
    // Index access: callbacks may append and reallocate.
    if (s.recs[i].dead) continue;
    Object* obj = s.recs[i].target.get();
    if (!obj) {
      s.recs[i].dead = true;
      continue;
    }
    // Comes before the delay is reduced, so an inactive object freezes its delay too.
    if (!obj->activeInHierarchy()) continue;  // paused with its object
    Rec& r0 = s.recs[i];
    float step = dt;
    if (r0.delay > 0) {
      // Time left over from the delay goes into the tween: with 0.05 s of delay and a 0.08 s step,
      // elapsed grows by 0.03.
      const float used = std::min(r0.delay, step);
      r0.delay -= used;
      step -= used;
      if (r0.delay > 0) continue;
    }
    r0.elapsed += step;
    const bool done = r0.seconds == 0 || r0.elapsed >= r0.seconds;
    const float frac = r0.seconds > 0 ? std::min(r0.elapsed / r0.seconds, 1.0f) : 1.0f;

    if (r0.kind == TweenKind::Punch) {
      const float k = done ? 0.0f : punch(frac);
      // Built from the stored start each time, not from the current rotation, so errors don't add
      // up and k = 0 restores the start.
      obj->transform().setLocalRotation(r0.punchStart * math::euler(r0.punchAmount * k));
      if (done) r0.dead = true;
      continue;
    }

    // The backward pass retraces the forward curve: a quarter of the way back, it eases 0.75.
    const float e = ease(r0.ease, r0.forward ? frac : 1 - frac);
    // The last step takes the end value directly, avoiding rounding in the interpolation.
    const float v = done ? (r0.forward ? r0.to : r0.from) : r0.from + (r0.to - r0.from) * e;
    // Copy the callbacks: the record may move while they run.
    const TweenCallback onUpdate = r0.onUpdate;
    call(*obj, onUpdate, v);
    if (!done) continue;
    Rec& r1 = s.recs[i];
    if (r1.dead) continue;  // stopped by its own update callback
    const TweenCallback onComplete = r1.onComplete;
    if (r1.loop == LoopType::None) {
      // Set before the completion callback, so isRunning() is already false for this tween inside
      // it.
      r1.dead = true;
    } else {
      // Carries the overshoot into the next pass: 2.5 s elapsed of a 2 s tween continues at 0.5.
      r1.elapsed = std::fmod(r1.elapsed, r1.seconds);
      if (r1.loop == LoopType::PingPong) r1.forward = !r1.forward;
    }
    // Looked up again because the update callback may have destroyed the object.
    if (Object* o = s.recs[i].target.get()) call(*o, onComplete, v);
  }
  --s.depth;
  if (s.depth == 0) compact();
}

Vec3 Tween::pointOnPath(std::span<const Vec3> path, float t) {
  if (path.empty()) return Vec3(0);
  if (path.size() == 1) return path[0];
  if (!std::isfinite(t)) t = 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const int segs = static_cast<int>(path.size()) - 1;
  // Arc-length table: a fraction of the path is a fraction of its length, so an object tweened
  // along it moves at an even speed whatever the spacing of the points.
  constexpr int kSamplesPerSegment = 16;
  const int samples = segs * kSamplesPerSegment;
  std::vector<float> len(samples + 1, 0.0f);
  Vec3 prev = path[0];
  for (int k = 1; k <= samples; ++k) {
    const Vec3 p = curveAt(path, static_cast<float>(k) / kSamplesPerSegment);
    len[k] = len[k - 1] + glm::length(p - prev);
    prev = p;
  }
  const float total = len[samples];
  // All samples coincide, so there is no length to divide up.
  if (total <= 0) return path[0];
  const float want = t * total;
  const auto it = std::lower_bound(len.begin(), len.end(), want);
  // Keeps k - 1 valid when want is 0. For two points 10 apart and t = 0.5, want is 5, k is 8, f is
  // 1 and u is 0.5.
  const int k = std::clamp(static_cast<int>(it - len.begin()), 1, samples);
  const float seg = len[k] - len[k - 1];
  const float f = seg > 0 ? (want - len[k - 1]) / seg : 0;
  const float u = (static_cast<float>(k - 1) + f) / kSamplesPerSegment;
  // Returns the last point itself, free of rounding from the table.
  if (t >= 1) return path.back();
  return curveAt(path, u);
}

void Tween::putOnPath(Transform& transform, std::span<const Vec3> path, float t) {
  transform.setPosition(pointOnPath(path, t));
}

}  // namespace eng
