/*
 * Runs delayed operations, timed destroys and coroutines for components, kept in two lists that
 * the frame phases walk. A started routine runs at once to its first wait; resume then arms its
 * wake time, and runFrame or afterFixedStep continues it when the wait is over. Stopping a routine
 * that is running only marks it, and resume destroys its coroutine once control comes back.
 * Finished records stay listed until collect, which does nothing while a routine is on the stack,
 * so the indices and references held by callers further up stay valid.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace eng {

Scheduler& Scheduler::instance() {
  static Scheduler s;
  return s;
}

// ---- delayed calls ---------------------------------------------------------------------------

void Scheduler::invoke(Component& owner, std::string_view op, double delay, double interval) {
  if (!owner.hasOperation(op)) {
    Log::warning("invoke: " + owner.componentClass().name + " has no operation " + std::string(op));
    return;
  }
  // A negative interval means a one-shot call and passes unchanged; 0 becomes 0.0001.
  if (interval >= 0 && interval < 1e-4) interval = 1e-4;  // a zero interval would spin
  Call c;
  c.owner = Ref<Component>(&owner);
  c.op = std::string(op);
  c.due = Time::timeAsDouble() + std::max(0.0, delay);
  c.interval = interval;
  c.seq = ++seq_;
  calls_.push_back(std::move(c));
}

void Scheduler::cancel(const Component& owner, std::string_view op) {
  auto id = owner.handle();
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](const Call& c) {
                                // Timed destroys carry a target and no owner, so the target test
                                // keeps them out of a component's cancel.
                                return !c.target && c.owner.id() == id && (op.empty() || c.op == op);
                              }),
               calls_.end());
}

bool Scheduler::isInvoking(const Component& owner, std::string_view op) const {
  auto id = owner.handle();
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.target && c.owner.id() == id && (op.empty() || c.op == op);
  });
}

void Scheduler::destroyLater(Object& obj, double delay) {
  Call c;
  c.target = Ref<Object>(&obj);
  c.due = Time::timeAsDouble() + std::max(0.0, delay);
  c.seq = ++seq_;
  calls_.push_back(std::move(c));
}

// ---- routines --------------------------------------------------------------------------------

RoutineId Scheduler::start(Component& owner, Routine r, std::string_view name) {
  // Takes the coroutine over from r, whose destructor would otherwise destroy it on return. From
  // here on resume or stopRec destroys it.
  Routine::Handle h = r.release();
  if (!h) return {};
  auto rec = std::make_unique<Rec>();
  rec->id = RoutineId{nextRoutine_++};
  // Id 0 means no routine, so the counter skips it when it wraps around.
  if (nextRoutine_ == 0) nextRoutine_ = 1;
  rec->owner = Ref<Component>(&owner);
  rec->h = h;
  rec->name = std::string(name);
  // The record itself lives on the heap, so this reference holds even when the routine starts
  // others and the vector grows.
  Rec& ref = *rec;
  routines_.push_back(std::move(rec));
  RoutineId id = ref.id;
  resume(ref);  // runs synchronously up to its first wait
  return id;
}

// A routine may start another, so resumes nest and depth_ counts them. The running flag makes
// stopRec leave the coroutine alone, because destroying one that is not suspended is undefined; a
// stop asked for meanwhile is carried out below.
void Scheduler::resume(Rec& r) {
  r.running = true;
  ++depth_;
  r.h.resume();
  --depth_;
  r.running = false;
  if (r.h.done() || r.stopRequested) {
    r.done = true;
    r.h.destroy();
    r.h = {};
  } else {
    arm(r);
  }
}

// Turns the wait the routine has just stored in its promise into a wake time on the matching
// clock. A 0.25 s game wait begun at time 10 in frame 600 gets wake 10.25 and notBeforeFrame 601,
// so even a zero or negative wait lasts until the next frame.
void Scheduler::arm(Rec& r) {
  const RoutineWait& w = r.h.promise().wait;
  const auto& t = Time::state();
  r.notBeforeFrame = t.frameCount + 1;
  switch (w.kind) {
    case WaitKind::GameSeconds: r.wake = t.time + std::max(0.0, w.seconds); break;
    case WaitKind::RealSeconds: r.wake = t.realtime + std::max(0.0, w.seconds); break;
    default: r.wake = 0; break;
  }
}

bool Scheduler::ready(const Rec& r) const {
  const auto& t = Time::state();
  if (t.frameCount < r.notBeforeFrame) return false;
  const RoutineWait& w = r.h.promise().wait;
  switch (w.kind) {
    case WaitKind::GameSeconds: return t.time >= r.wake;
    case WaitKind::RealSeconds: return t.realtime >= r.wake;
    case WaitKind::NextFrame: return true;
    case WaitKind::FixedStep: return false;  // resumed by afterFixedStep
    // An id that is unknown or already collected counts as finished. If the awaited routine stands
    // earlier in the list, the waiter can go on in the same frame, otherwise a frame later.
    case WaitKind::Routine: return !isRunning(w.other);
    case WaitKind::None: return true;
  }
  return true;
}

Scheduler::Rec* Scheduler::find(RoutineId id) {
  for (auto& r : routines_)
    if (r->id == id) return r.get();
  return nullptr;
}
const Scheduler::Rec* Scheduler::find(RoutineId id) const {
  for (auto& r : routines_)
    if (r->id == id) return r.get();
  return nullptr;
}

namespace {
// Takes auto because Rec is private to Scheduler and cannot be named here. done is set before the
// coroutine is destroyed, so a destructor of one of its locals that stops it again returns at the
// top.
void stopRec(auto& r) {
  if (r.done) return;
  r.stopRequested = true;
  if (!r.running) {
    r.done = true;
    if (r.h) r.h.destroy();
    r.h = {};
  }
}
}  // namespace

void Scheduler::stop(RoutineId id) {
  if (Rec* r = find(id)) stopRec(*r);
}

void Scheduler::stop(const Component& owner, std::string_view name) {
  auto oid = owner.handle();
  for (auto& r : routines_)
    if (r->owner.id() == oid && r->name == name) stopRec(*r);
}

void Scheduler::stopAll(const Component& owner) {
  auto oid = owner.handle();
  for (auto& r : routines_)
    if (r->owner.id() == oid) stopRec(*r);
}

void Scheduler::stopAllOf(const Object& obj) {
  for (auto& r : routines_) {
    if (r->done) continue;
    Component* c = r->owner.get();
    // Routines whose owner no longer exists are stopped along the way, whichever object they
    // belonged to.
    if (!c || &c->gameObject() == &obj) stopRec(*r);
  }
}

bool Scheduler::isRunning(RoutineId id) const {
  const Rec* r = find(id);
  return r && !r->done;
}

size_t Scheduler::routineCount() const {
  return std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->done; });
}

void Scheduler::collect() {
  if (depth_ > 0) return;
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->done && !r->running; }),
                  routines_.end());
}

// ---- frame phases ----------------------------------------------------------------------------

void Scheduler::afterFixedStep() {
  // Routines started during the loop lie beyond n and wait for a later step. notBeforeFrame is not
  // consulted, so one routine can advance in several fixed steps of the same frame.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Rec& r = *routines_[i];
    if (r.done || r.running || r.h.promise().wait.kind != WaitKind::FixedStep) continue;
    Component* owner = r.owner.get();
    if (!owner || !owner->gameObject().activeInHierarchy()) {
      stopRec(r);
      continue;
    }
    resume(r);
  }
  collect();
}

void Scheduler::runFrame() {
  // 1. Routines whose wait is over, in the order they were started.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Rec& r = *routines_[i];
    if (r.done || r.running) continue;
    Component* owner = r.owner.get();
    if (!owner || !owner->gameObject().activeInHierarchy() || owner->gameObject().isDestroyed()) {
      stopRec(r);
      continue;
    }
    if (ready(r)) resume(r);
  }
  collect();

  // 2. Delayed calls and timed destroys that are due, in due order (ties: scheduling order).
  const double now = Time::timeAsDouble();
  // Due calls are copied out first because the operations run below may add or cancel calls, which
  // would invalidate an iterator into calls_.
  std::vector<Call> due;
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->due <= now) {
      due.push_back(*it);
      if (it->interval >= 0 && !it->target) {
        // Missed repeats are not made up: due 1.0 with interval 0.1 seen at 1.35 runs once, and
        // the next due is just after 1.35, not 1.1.
        it->due = std::max(it->due + it->interval, now + 1e-9);
        ++it;
      } else {
        it = calls_.erase(it);
      }
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (const Call& c : due) {
    if (c.target) {
      if (Object* o = c.target.get()) World::instance().destroy(o);
      continue;
    }
    Component* owner = c.owner.get();
    // An earlier entry of this same batch may have destroyed the owner.
    if (!owner || owner->gameObject().isDestroyed()) continue;
    owner->callOperation(c.op);
  }
  // Calls of components that died meanwhile are dropped.
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [](const Call& c) { return c.target ? !c.target : !c.owner; }),
               calls_.end());
}

void Scheduler::clear() {
  // Keep only what belongs to objects that survive the load.
  for (auto& r : routines_) {
    Component* c = r->owner.get();
    if (!c || !c->gameObject().isPersistentRoot()) stopRec(*r);
  }
  // Has no effect when a routine itself triggered the load; the stopped records then go at a later
  // collect.
  collect();
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [](const Call& c) {
                                if (c.target) return !c.target || !c.target->isPersistentRoot();
                                return !c.owner || !c.owner->gameObject().isPersistentRoot();
                              }),
               calls_.end());
}

}  // namespace eng
