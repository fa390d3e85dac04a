// Engine core costs: an idle frame of many objects, a routine resume, a delayed call.
#include <benchmark/benchmark.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace bench {

// The work is a bare increment, so the time measured is the engine's dispatch. describe registers
// Tick under its name, the string BM_DelayedCall passes to invoke, so the two must be renamed
// together.
class Idle : public eng::Component {
  TORVANE_COMPONENT(Idle, eng::Component)
 public:
  int counter = 0;
  void update() override { ++counter; }
  void Tick() { ++counter; }
  static void describe(eng::ClassBuilder<Idle>& c) { c.op("Tick", &Idle::Tick); }
};
TORVANE_REGISTER_COMPONENT(Idle)

class Quiet : public eng::Component {
  TORVANE_COMPONENT(Quiet, eng::Component)
 public:
  float value = 0;
};
TORVANE_REGISTER_COMPONENT(Quiet)

static void BM_IdleFrame10kObjects(benchmark::State& state) {
  eng::Engine engine;
  auto& w = eng::World::instance();
  for (int i = 0; i < 10000; ++i) {
    // Two Idle and one Quiet per object: 20000 components with an update override and 10000
    // without.
    eng::Object* o = w.createEmpty("obj");
    o->addComponent<Idle>();
    o->addComponent<Quiet>();
    o->addComponent<Idle>();
  }
  // One untimed frame, so that work done once for new objects stays out of the figure.
  engine.frame(1.0f / 60);
  for (auto _ : state) engine.frame(1.0f / 60);
  state.counters["objects"] = 10000;
}
BENCHMARK(BM_IdleFrame10kObjects)->Unit(benchmark::kMicrosecond);

// Has no exit, so the number of live routines stays at 1000 however many frames are timed.
static eng::Routine forever() {
  for (;;) co_await eng::NextFrame{};
}

static void BM_RoutineResume(benchmark::State& state) {
  eng::Engine engine;
  eng::Object* o = eng::World::instance().createEmpty("r");
  auto* c = o->addComponent<Quiet>();
  const int n = 1000;
  for (int i = 0; i < n; ++i) c->startRoutine(forever());
  for (auto _ : state) engine.frame(1.0f / 60);
  // Counts resumes, not frames: 1000 for each iteration.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

static void BM_DelayedCall(benchmark::State& state) {
  eng::Engine engine;
  eng::Object* o = eng::World::instance().createEmpty("r");
  auto* c = o->addComponent<Idle>();
  for (auto _ : state) {
    c->invoke("Tick", 0);
    engine.frame(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DelayedCall)->Unit(benchmark::kMicrosecond);

}  // namespace bench

BENCHMARK_MAIN();
