#pragma once
// Delayed calls by operation name, timed destroys and routines. Everything counted in game seconds
// stands still at time scale 0. Owned by the engine; components reach it through their own
// invoke/startRoutine members.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace eng {

class Component;
class Object;

class Scheduler {
 public:
  static Scheduler& instance();

  // ---- delayed calls ----
  void invoke(Component& owner, std::string_view op, double delay, double interval = -1);
  void cancel(const Component& owner, std::string_view op);  // empty op = all of owner
  bool isInvoking(const Component& owner, std::string_view op) const;
  void destroyLater(Object& obj, double delay);

  // ---- routines ----
  RoutineId start(Component& owner, Routine r, std::string_view name);
  void stop(RoutineId id);
  void stop(const Component& owner, std::string_view name);
  void stopAll(const Component& owner);
  void stopAllOf(const Object& obj);  // deactivation / destruction of the object
  bool isRunning(RoutineId id) const;
  size_t routineCount() const;
  size_t pendingCallCount() const { return calls_.size(); }

  // ---- frame phases (called by the engine) ----
  void afterFixedStep();  // resumes WaitForFixedUpdate
  void runFrame();        // routines whose wait is over, then due calls and timed destroys
  void clear();           // scene load: drop everything not owned by a surviving object

 private:
  struct Call {
    Ref<Component> owner;
    Ref<Object> target;  // timed destroy when set
    std::string op;
    double due = 0;
    double interval = -1;
    uint64_t seq = 0;
  };
  struct Rec {
    RoutineId id;
    Ref<Component> owner;
    Routine::Handle h;
    std::string name;
    double wake = 0;
    uint64_t notBeforeFrame = 0;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
  };
  void resume(Rec& r);
  void arm(Rec& r);
  bool ready(const Rec& r) const;
  Rec* find(RoutineId id);
  const Rec* find(RoutineId id) const;
  void collect();

  std::vector<Call> calls_;
  std::vector<std::unique_ptr<Rec>> routines_;
  uint64_t seq_ = 0;
  uint32_t nextRoutine_ = 1;
  int depth_ = 0;
};

}  // namespace eng
