#pragma once
// What the benchmark programs share: starting the game headless as the executable does (modules,
// an in-memory profile, the run's choices) in a given scene, and timing such starts.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "app/Modules.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/store/ProfileStore.h"

namespace bench {

inline std::unique_ptr<eng::Engine> startGame(torvane::Options o, int scene) {
  eng::EngineConfig cfg;
  cfg.headless = true;
  auto engine = std::make_unique<eng::Engine>(cfg);
  eng::World::instance().setSceneList({{"menu", "scenes/menu.json"}, {"mission", "scenes/mission.json"}});
  o.headless = true;
  o.profilePath = ":memory:";
  torvane::installModules(*engine, o);
  eng::ProfileStore::close();  // in memory: the bench writes nothing to disk
  torvane::prepareRun(o);
  eng::World::instance().loadSceneNow(scene);
  return engine;
}

inline void stopGame(std::unique_ptr<eng::Engine>& engine) {
  engine.reset();
  torvane::shutdownModules();
}

// Times `start` alone: tearing each run down is left out.
inline void timeStarts(benchmark::State& state, const std::function<std::unique_ptr<eng::Engine>()>& start) {
  for (auto _ : state) {
    auto engine = start();
    benchmark::DoNotOptimize(engine.get());
    state.PauseTiming();
    stopGame(engine);
    state.ResumeTiming();
  }
}

}  // namespace bench
