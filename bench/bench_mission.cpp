// A mission as the game runs it, headless: loading mission 1 (content build and navmesh bake) and
// the cost of a frame of play with its zombies walking in, with and without extra zombies.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "platform/core/Content.h"

namespace {

std::unique_ptr<eng::Engine> startMission(int extraZombies) {
  torvane::Options o;
  o.mission = 1;
  o.skipIntro = true;
  auto engine = bench::startGame(o, 1);
  eng::TemplateRef zombie = eng::Content::instance().loadTemplate("@templates/zombie");
  for (int i = 0; i < extraZombies; ++i)
    eng::World::instance().instantiate(zombie, {-20.0f + (i % 10) * 4.0f, 0, 30.0f + (i / 10) * 4.0f},
                                       eng::Quat(1, 0, 0, 0));
  return engine;
}

void BM_MissionLoad(benchmark::State& state) {
  bench::timeStarts(state, [] { return startMission(0); });
}
BENCHMARK(BM_MissionLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MissionFrame(benchmark::State& state) {
  auto engine = startMission(static_cast<int>(state.range(0)));
  for (int i = 0; i < 60; ++i) engine->frame(1.0f / 60);  // zombies on their way
  for (auto _ : state) engine->frame(1.0f / 60);
  state.counters["extra_zombies"] = static_cast<double>(state.range(0));
  bench::stopGame(engine);
}
BENCHMARK(BM_MissionFrame)->Arg(0)->Arg(50)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
