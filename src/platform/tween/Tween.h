#pragma once
// Value tweens on game time (frozen at time scale 0), smooth paths and punch rotation.
//
//   Tween::value(obj, 0, 1, 10, Ease::InOutCubic, "SetPercentage", "delay");
//
// A tween belongs to its target object: it pauses while the object is inactive, ends silently when
// the object is destroyed, and Tween::stop(obj) ends all of the object's tweens without calling
// their completion. Callbacks by name are operations called on every component of the target that
// has one (like a message); the update callback gets the current value as a float.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace eng {

class Engine;
class Object;
class Transform;

// An operation name or a function; empty = nothing to call.
struct TweenCallback {
  std::string op;
  std::function<void(float)> fn;
  TweenCallback() = default;
  TweenCallback(const char* name) : op(name ? name : "") {}
  TweenCallback(std::string name) : op(std::move(name)) {}
  TweenCallback(std::function<void(float)> f) : fn(std::move(f)) {}
  template <class F>
  requires std::is_invocable_v<F, float> TweenCallback(F f) : fn(std::move(f)) {}
  explicit operator bool() const { return !op.empty() || fn; }
};

using TweenId = uint32_t;  // 0 = none

struct TweenOptions {
  LoopType loop = LoopType::None;
  float delay = 0;  // game seconds before the tween starts moving
};

class Tween {
 public:
  // Tweens from `from` to `to` over `seconds` of game time. onUpdate gets each step's value (the
  // last step gets exactly `to`); onComplete runs after the last step (with loops: after every pass).
  static TweenId value(Object& target, float from, float to, float seconds, Ease ease, TweenCallback onUpdate,
                       TweenCallback onComplete = {}, TweenOptions options = {});
  // Ends every tween of the object (value tweens and punches; a punch snaps back to its start).
  static void stop(Object& target);
  static void stop(TweenId id);
  static bool isRunning(TweenId id);
  static size_t count(const Object& target);
  static size_t count();

  // Point on a Catmull-Rom curve through every point; t is the fraction (0..1) of the curve's length.
  // No points give the origin; one point gives that point.
  static Vec3 pointOnPath(std::span<const Vec3> path, float t);
  // Places the transform (world position) at pointOnPath(path, t).
  static void putOnPath(Transform& transform, std::span<const Vec3> path, float t);
  // A decaying oscillation of the local rotation (amount in degrees per axis) that returns to the
  // starting rotation after `seconds` of game time. A new punch on the same object replaces the
  // running one and keeps its start rotation.
  static TweenId punchRotation(Object& target, const Vec3& amountDegrees, float seconds);

  // Advances every tween by `dt` game seconds (the tween module calls this after update).
  static void advance(float dt);
  static void clear();
};

// Adds the tween module to the engine (advances tweens after update, on game time).
void installTweenModule(Engine& engine);

}  // namespace eng
