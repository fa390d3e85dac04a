// Profile store costs: a write during a frame, a read, and the end-of-frame commit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/ProfileStore.h"

using eng::ProfileStore;

namespace {

// A temporary profile holding about as many keys as a well-played profile (~200).
class TempProfile {
 public:
  TempProfile() {
    char tmpl[] = "/tmp/torvane-bench-store-XXXXXX";
    dir_ = mkdtemp(tmpl);
    eng::Log::setConsoleLevel(eng::LogLevel::Warning);
    ProfileStore::open(dir_ + "/profile.db");
    for (int i = 0; i < 200; ++i)
      ProfileStore::setInt("Total Enemies Kills By Weapon " + std::to_string(i), i);
    ProfileStore::flush();
  }
  ~TempProfile() {
    ProfileStore::close();
    std::filesystem::remove_all(dir_);
  }

 private:
  std::string dir_;
};

std::vector<std::string> someKeys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("Total Enemies Kills By Weapon " + std::to_string(i * 7 % 200));
  return keys;
}

// One write with a frame commit every `range(0)` writes; time is per write, commit included.
void BM_WriteWithinFrame(benchmark::State& state) {
  TempProfile profile;
  auto keys = someKeys(64);
  const int perFrame = static_cast<int>(state.range(0));
  int n = 0;
  for (auto _ : state) {
    ProfileStore::setInt(keys[n % keys.size()], n);
    if (++n % perFrame == 0) ProfileStore::commitFrame();
  }
  ProfileStore::commitFrame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteWithinFrame)->Arg(1)->Arg(10)->Arg(100);

void BM_Read(benchmark::State& state) {
  TempProfile profile;
  auto keys = someKeys(64);
  size_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ProfileStore::getInt(keys[n++ % keys.size()]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Read);

// A typical busy frame: ~10 writes (kill counters, cash, statistics) and the end-of-frame commit.
void BM_FrameCommitOf10Writes(benchmark::State& state) {
  TempProfile profile;
  auto keys = someKeys(10);
  int n = 0;
  for (auto _ : state) {
    for (const auto& k : keys) ProfileStore::setInt(k, ++n);
    ProfileStore::commitFrame();
  }
}
BENCHMARK(BM_FrameCommitOf10Writes);

// An idle frame: nothing written, so the commit must cost next to nothing.
void BM_EmptyFrameCommit(benchmark::State& state) {
  TempProfile profile;
  for (auto _ : state) ProfileStore::commitFrame();
}
BENCHMARK(BM_EmptyFrameCommit);

// Pause, quit and mission end: commit plus checkpoint into the main file.
void BM_FlushAfterAFrame(benchmark::State& state) {
  TempProfile profile;
  auto keys = someKeys(10);
  int n = 0;
  for (auto _ : state) {
    for (const auto& k : keys) ProfileStore::setInt(k, ++n);
    ProfileStore::flush();
  }
}
BENCHMARK(BM_FlushAfterAFrame);

}  // namespace

BENCHMARK_MAIN();
