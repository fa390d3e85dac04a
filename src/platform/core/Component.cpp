/*
 * A component keeps little state of its own and hands its requests on, passing itself along. World
 * hears when it is enabled or disabled, and Scheduler takes its delayed calls and routines.
 * Operation names are looked up through componentClass(), so names declared by a registered base
 * class work too. Routines started by name pass through the same check for an active object as
 * those started directly.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scheduler.h"
#include "platform/core/World.h"

namespace eng {

void Routine::promise_type::unhandled_exception() {
  // This runs while the exception is being handled, so rethrowing it is the way to learn its type.
  // Both handlers swallow it, so it ends this routine without reaching the code that resumed it.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::error(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::error("routine stopped by an unknown exception");
  }
}

// Without this the world's index by class would keep a pointer to a dead component.
Component::~Component() { World::unindexComponent(*this); }

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }

// A component not yet attached to an object counts as inactive.
bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  // The flag changes before the world is told, so callbacks already see the new state. Outside the
  // world only the flag is kept.
  enabled_ = on;
  if (object_ && object_->inWorld_) World::instance().notifyEnabled(*this, on);
}

bool Component::callOperation(std::string_view op, const Value& arg) {
  const Operation* o = componentClass().findOperation(op);
  if (!o) return false;
  // Operations registered as routines have an empty call function, so they must be caught before
  // the last line. The result is true even if startRoutine then refuses because the object is
  // inactive.
  if (o->routine) {
    startRoutine(o->routine(*this, arg), op);
    return true;
  }
  return o->call(*this, arg);  // false when the argument could not be converted
}

bool Component::hasOperation(std::string_view op) const { return componentClass().findOperation(op) != nullptr; }

void Component::invoke(std::string_view op, float delay) { Scheduler::instance().invoke(*this, op, delay); }
void Component::invokeRepeating(std::string_view op, float first, float interval) {
  Scheduler::instance().invoke(*this, op, first, interval);
}
void Component::cancelInvoke() { Scheduler::instance().cancel(*this, {}); }
void Component::cancelInvoke(std::string_view op) {
  // An empty name means every operation to the scheduler, as in the overload above, so it must not
  // get through here.
  if (op.empty()) return;
  Scheduler::instance().cancel(*this, op);
}
bool Component::isInvoking() const { return Scheduler::instance().isInvoking(*this, {}); }
bool Component::isInvoking(std::string_view op) const { return Scheduler::instance().isInvoking(*this, op); }

RoutineId Component::startRoutine(Routine r, std::string_view name) {
  if (!object_ || !object_->activeInHierarchy() || object_->isDestroyed()) {
    // A routine cannot start on an inactive object (it would end at once anyway).
    Log::warning("routine " + std::string(name) + " not started: \"" + (object_ ? object_->name() : "?") +
                 "\" is inactive");
    return {};
  }
  return Scheduler::instance().start(*this, std::move(r), name);
}

RoutineId Component::startRoutine(std::string_view registeredName) {
  const Operation* o = componentClass().findOperation(registeredName);
  // A plain operation of that name does not count, since it has no routine to start.
  if (!o || !o->routine) {
    Log::warning("no routine named " + std::string(registeredName) + " on " + componentClass().name);
    return {};
  }
  return startRoutine(o->routine(*this, Value{}), registeredName);
}

void Component::stopRoutine(RoutineId id) { Scheduler::instance().stop(id); }
void Component::stopRoutine(std::string_view name) { Scheduler::instance().stop(*this, name); }
void Component::stopAllRoutines() { Scheduler::instance().stopAll(*this); }
bool Component::isRoutineRunning(RoutineId id) const { return Scheduler::instance().isRunning(id); }

}  // namespace eng
