// A mission as the game runs it, headless: loading mission 1 (content build, navmesh bake or its
// cached copy, synthesized clips) and
// the cost of a frame of play with its zombies walking in, with and without extra zombies.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <filesystem>

#include "platform/audio/AudioLibrary.h"
#include "platform/core/Content.h"
#include "platform/nav/NavMeshCache.h"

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

void warmUp() {
  auto engine = startMission(0);
  bench::stopGame(engine);
}

// Loading the mission again in the same process (Retry, Next, back from the menu): the baked
// navmesh and the synthesized clips are kept in memory.
void BM_MissionLoad(benchmark::State& state) {
  eng::NavMeshCache::setDiskFolder("off");
  eng::AudioLibrary::setDiskFolder("off");
  warmUp();  // the first load fills the caches
  bench::timeStarts(state, [] { return startMission(0); });
  state.counters["bakes"] = eng::NavMeshCache::stats().misses;
}
BENCHMARK(BM_MissionLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first load of a start whose earlier run left the navmesh and the clips in the cache folder:
// nothing in memory, both read from disk.
void BM_MissionLoadFromDisk(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "torvane-bench-cache";
  eng::NavMeshCache::setDiskFolder(dir / "navmesh");
  eng::AudioLibrary::setDiskFolder(dir / "clips");
  eng::AudioLibrary::clearCache();
  warmUp();  // writes the cache files
  const int synthesized = eng::AudioLibrary::stats().synthesized;
  bench::timeStarts(state, [] {
    eng::NavMeshCache::clearMemory();
    eng::AudioLibrary::clearCache();
    return startMission(0);
  });
  state.counters["disk_hits"] = eng::NavMeshCache::stats().diskHits;
  state.counters["clips_synthesized"] = eng::AudioLibrary::stats().synthesized - synthesized;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_MissionLoadFromDisk)->Unit(benchmark::kMillisecond)->Iterations(5);

// The very first load on a machine: the navmesh baked and every clip synthesized.
void BM_MissionLoadCold(benchmark::State& state) {
  eng::NavMeshCache::setDiskFolder("off");
  eng::AudioLibrary::setDiskFolder("off");
  bench::timeStarts(state, [] {
    eng::NavMeshCache::clearMemory();
    eng::AudioLibrary::clearCache();
    return startMission(0);
  });
}
BENCHMARK(BM_MissionLoadCold)->Unit(benchmark::kMillisecond)->Iterations(5);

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
