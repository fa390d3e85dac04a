// The menu as the game opens it, headless: building the menu scene and its start-up (first-run
// defaults, mission cards, balances, settings), and the cost of a menu frame (zombies shambling,
// the orbiting camera, the panels' layout and the report).
#include <benchmark/benchmark.h>

#include "app/CommandLine.h"
#include "app/Modules.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/store/ProfileStore.h"

namespace {

std::unique_ptr<eng::Engine> startMenu() {
  eng::EngineConfig cfg;
  cfg.headless = true;
  auto engine = std::make_unique<eng::Engine>(cfg);
  eng::World::instance().setSceneList({{"menu", "scenes/menu.json"}, {"mission", "scenes/mission.json"}});
  torvane::Options o;
  o.headless = true;
  o.scene = "menu";
  o.profilePath = ":memory:";
  torvane::installModules(*engine, o);
  eng::ProfileStore::close();  // in memory: the bench writes nothing to disk
  torvane::prepareRun(o);
  eng::World::instance().loadSceneNow(0);
  engine->frame(1.0f / 60);  // the controller's start-up runs in the first frame
  return engine;
}

void BM_MenuStart(benchmark::State& state) {
  for (auto _ : state) {
    auto engine = startMenu();
    benchmark::DoNotOptimize(engine.get());
    state.PauseTiming();
    engine.reset();
    torvane::shutdownModules();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuStart)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MenuFrame(benchmark::State& state) {
  auto engine = startMenu();
  for (auto _ : state) engine->frame(1.0f / 60);
  engine.reset();
  torvane::shutdownModules();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
