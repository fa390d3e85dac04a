// The menu as the game opens it, headless: building the menu scene and its start-up (first-run
// defaults, mission cards, balances, settings), and the cost of a menu frame (zombies shambling,
// the orbiting camera, the panels' layout and the report).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace {

std::unique_ptr<eng::Engine> startMenu() {
  torvane::Options o;
  o.scene = "menu";
  auto engine = bench::startGame(o, 0);
  engine->frame(1.0f / 60);  // the controller's start-up runs in the first frame
  return engine;
}

void BM_MenuStart(benchmark::State& state) {
  bench::timeStarts(state, startMenu);
}
BENCHMARK(BM_MenuStart)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MenuFrame(benchmark::State& state) {
  auto engine = startMenu();
  for (auto _ : state) engine->frame(1.0f / 60);
  bench::stopGame(engine);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
