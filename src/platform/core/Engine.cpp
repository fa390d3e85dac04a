/*
 * Drives one frame at a time: it advances the clocks, then calls the world, the scheduler and the
 * modules in a fixed sequence. World, scheduler, time, random seed and content root are
 * process-wide state that the constructor sets up again, so an Engine has to exist before game
 * code uses them. Modules are kept sorted by order and called through eachModule, which also times
 * them. Profiler section indices are cached here and looked up again when the profiler's
 * generation changes.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Content.h"
#include "platform/core/FrameProfiler.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace eng {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  if (g_current) Log::error("a second Engine was created; the first one stops being current");
  g_current = this;
  World::instance().clearAll();
  Scheduler::instance().clear();
  Time::reset();
  Random::seed(config_.seed);
  Content::instance().setRoot(config_.contentRoot.empty() ? Content::defaultRoot() : config_.contentRoot);
  // The listeners walk modules_ when the event comes, so modules added after construction are told
  // too.
  World::instance().addSceneUnloadListener([this] {
    for (auto& e : modules_) e.module->sceneUnloading();
  });
  World::instance().addSceneLoadedListener([this](int index) {
    for (auto& e : modules_) e.module->sceneLoaded(index);
  });
}

Engine::~Engine() {
  World::instance().clearAll();
  Scheduler::instance().clear();
  modules_.clear();  // modules last: components may have talked to them while being destroyed
  // A later Engine may have taken over as current; its pointer must survive this one's end.
  if (g_current == this) g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

void Engine::add(std::unique_ptr<Module> m, int order) {
  modules_.push_back({std::move(m), order});
  profilerGeneration_ = ~0u;  // the new module needs its profiler section
  // Stable, so modules with equal order run in the order they were added. Sorting moves the
  // entries but not the modules, so pointers from addModule stay valid.
  std::stable_sort(modules_.begin(), modules_.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
}

bool Engine::quitRequested() const { return World::instance().quitRequested(); }

void Engine::resolveSections() {
  FrameProfiler& p = FrameProfiler::instance();
  // Index 0 belongs to "frame", so a zero here means the phases were never looked up.
  if (profilerGeneration_ == p.generation() && phaseSection_[0] != 0) return;
  profilerGeneration_ = p.generation();
  static constexpr const char* kNames[kPhaseCount] = {"fixed update", "start",     "update",      "routines",
                                                      "late update",  "interface", "end of frame"};
  for (int i = 0; i < kPhaseCount; ++i) phaseSection_[i] = p.section(kNames[i]);
  for (auto& e : modules_) e.section = p.section(e.module->name());
}

template <class F>
void Engine::eachModule(F&& call) {
  for (auto& e : modules_) {
    ProfileScope scope(e.section);
    call(*e.module);
  }
}

void Engine::frame(float unscaledDelta) {
  World& world = World::instance();
  Scheduler& sched = Scheduler::instance();
  Time::State& t = Time::state();
  // Read once, so that switching the profiler during a frame cannot pair the closing time with an
  // unset start.
  const bool profiling = FrameProfiler::instance().enabled();
  const auto frameStart = profiling ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  if (profiling) resolveSections();
  auto phase = [&](Phase p) { return ProfileScope(profiling ? phaseSection_[p] : -1); };

  if (!(unscaledDelta >= 0)) unscaledDelta = 0;  // NaN or negative from a broken clock
  t.unscaledDeltaTime = unscaledDelta;
  t.realtime += unscaledDelta;
  t.unscaledTime += unscaledDelta;
  // Clamped first, scaled second: with a maximum of 0.1, a 0.5 s hitch at time scale 0.5 advances
  // game time by 0.05. The unscaled clocks above take the full 0.5.
  const float scaled = std::min(unscaledDelta, t.maximumDeltaTime) * t.timeScale;
  t.deltaTime = scaled;
  t.time += scaled;
  // Moves a fifth of the way to the new value: 0.020 followed by 0.030 gives 0.022. The first
  // frame has nothing to blend with, hence the test before frameCount goes up.
  t.smoothDeltaTime = t.frameCount == 0 ? scaled : t.smoothDeltaTime + (scaled - t.smoothDeltaTime) * 0.2f;
  ++t.frameCount;

  eachModule([](Module& m) { m.beginFrame(); });
  {
    auto s = phase(kStart);
    // Run here and again after the fixed steps, so components that appear during those steps are
    // started before the update phase.
    world.runStarts();
  }

  // Fixed steps consume scaled time at the current fixed step (which bullet time changes).
  t.fixedAccumulator += scaled;
  int steps = 0;
  // With a step of 0.02, an accumulator of 0.05 gives two steps and carries 0.01 over. The small
  // tolerance keeps rounding from delaying a step that is due.
  while (t.timeScale > 0 && t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime) {
    if (steps == config_.maxFixedStepsPerFrame) {
      t.fixedAccumulator = 0;  // too far behind: drop the backlog rather than spiral
      break;
    }
    // Copied because game code may change the step inside runFixedUpdate; modules, accumulator and
    // fixedTime must all use the same length.
    const float fdt = t.fixedDeltaTime;
    t.inFixedStep = true;
    {
      auto s = phase(kFixedUpdate);
      world.runFixedUpdate();
    }
    eachModule([fdt](Module& m) { m.fixedStep(fdt); });
    {
      // A second scope on the same section: the times add up, while the modules' share between
      // them goes to their own sections.
      auto s = phase(kFixedUpdate);
      sched.afterFixedStep();
    }
    t.inFixedStep = false;
    t.fixedAccumulator -= fdt;
    t.fixedTime += fdt;
    ++steps;
  }

  {
    auto s = phase(kStart);
    world.runStarts();
  }
  {
    auto s = phase(kUpdate);
    world.runUpdate();
  }
  {
    auto s = phase(kRoutines);
    sched.runFrame();
  }
  eachModule([](Module& m) { m.afterUpdate(); });
  {
    auto s = phase(kLateUpdate);
    world.runLateUpdate();
  }
  eachModule([](Module& m) { m.afterLateUpdate(); });
  {
    auto s = phase(kInterface);
    world.runGUI();
  }
  eachModule([](Module& m) { m.render(); });
  {
    auto s = phase(kEndOfFrame);
    world.endOfFrame();
  }
  eachModule([](Module& m) { m.endFrame(); });
  // Comes after the modules' endFrame, so that their last timings still count towards this frame.
  if (profiling)
    FrameProfiler::instance().endFrame(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count());
}

}  // namespace eng
