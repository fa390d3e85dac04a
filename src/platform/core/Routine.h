#pragma once
// Routines: C++20 coroutines resumed by the engine's scheduler. A routine function returns
// Routine and waits with co_await:
//   co_await WaitForSeconds{0.25f};        // game seconds (frozen at time scale 0)
//   co_await WaitForSecondsRealtime{1.0f}; // real seconds
//   co_await NextFrame{};                  // the next frame (also while paused)
//   co_await WaitForFixedUpdate{};         // after the next fixed step
//   co_await otherRoutineId;               // until another routine has finished
// A routine is started through Component::startRoutine and belongs to that component: it ends when
// the component's object is deactivated or destroyed, or when stopped. It runs synchronously up to
// its first wait when started.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

struct RoutineId {
  uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, NextFrame, FixedStep, Routine };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  RoutineId other;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait w;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = w; }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::GameSeconds, seconds, {}}}; }
};
struct WaitForSecondsRealtime {
  float seconds;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::RealSeconds, seconds, {}}}; }
};
struct NextFrame {
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::NextFrame, 0, {}}}; }
};
struct WaitForFixedUpdate {
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::FixedStep, 0, {}}}; }
};
inline detail::WaitAwaiter operator co_await(RoutineId other) { return {{WaitKind::Routine, 0, other}}; }

}  // namespace eng
