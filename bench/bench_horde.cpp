// The horde scene of our peer benchmark (bench/horde-scene.json, the same layout the Godot
// project in shared/peers builds): a 100 m yard with 197 boxes, N real zombies walking at a player
// who circles the yard, paths re-planned every half second (staggered), one line-of-sight ray per
// zombie per frame. 120 warm-up frames, then 600 measured frames of 1/60 s; the median frame time
// is the counter median_ms, and the frame profiler's split per module the other counters. BM_Horde
// steers the crowd as missions do, by distance from the player (NavMesh::setAvoidanceFocus with its
// default radii); BM_HordeFullSteering steers every zombie at full quality every frame.
//   build/bench/bench_horde --benchmark_filter=200
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Modules.h"
#include "enemies/AI_For_Zombie.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameProfiler.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/store/ProfileStore.h"

namespace {

constexpr int kWarmup = 120, kMeasure = 600, kReplanFrames = 30;
constexpr float kStep = 1.0f / 60;

struct Layout {
  std::vector<eng::Vec2> boxes, spawns;
  eng::Vec3 boxSize{2, 3, 2};
  float speed = 3.5f;
};

Layout loadLayout() {
  std::ifstream in(std::string(TORVANE_SOURCE_DIR) + "/bench/horde-scene.json");
  Layout l;
  if (!in) return l;
  nlohmann::json j = nlohmann::json::parse(in);
  for (auto& c : j["box"]["centres_xz"]) l.boxes.push_back({c[0].get<float>(), c[1].get<float>()});
  for (auto& c : j["zombie"]["spawn_xz"]) l.spawns.push_back({c[0].get<float>(), c[1].get<float>()});
  auto s = j["box"]["size"];
  l.boxSize = {s[0].get<float>(), s[1].get<float>(), s[2].get<float>()};
  l.speed = j["zombie"]["speed_m_s"].get<float>();
  return l;
}

eng::Vec3 playerAt(int frame) {
  const float t = static_cast<float>(frame) / 60.0f;
  return {10 * std::cos(0.2f * t), 0.9f, 10 * std::sin(0.2f * t)};
}

struct Horde {
  std::unique_ptr<eng::Engine> engine;
  eng::Object* player = nullptr;
  std::vector<eng::Ref<eng::Object>> zombies;
  int frame = 0;
  bool steerByDistance = true;
  int losSection = eng::FrameProfiler::instance().section("line of sight");

  explicit Horde(const Layout& l, int n) {
    eng::EngineConfig cfg;
    cfg.headless = true;
    engine = std::make_unique<eng::Engine>(cfg);
    torvane::Options o;
    o.headless = true;
    o.profilePath = ":memory:";
    torvane::installModules(*engine, o);
    eng::ProfileStore::close();
    eng::World& w = eng::World::instance();
    eng::Object* ground = w.createEmpty("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<eng::BoxCollider>()->setSize({100, 1, 100});
    for (size_t i = 0; i < l.boxes.size(); ++i) {
      eng::Object* b = w.createEmpty("Box");
      b->transform().setPosition({l.boxes[i].x, l.boxSize.y / 2, l.boxes[i].y});
      b->addComponent<eng::BoxCollider>()->setSize(l.boxSize);
    }
    eng::NavMeshBuildSettings nav;
    nav.agentRadius = 0.4f;
    eng::NavMesh::bake(nav);
    player = w.createEmpty("FPS Player");
    player->setTag("Player");
    player->setLayer(11);
    player->transform().setPosition(playerAt(0));
    player->addComponent<eng::CapsuleCollider>();
    eng::TemplateRef zombie = eng::Content::instance().loadTemplate("@templates/zombie");
    for (int i = 0; i < n; ++i) {
      const eng::Vec2 s = l.spawns[static_cast<size_t>(i) % l.spawns.size()];
      eng::Object* z = w.instantiate(zombie, {s.x, 0, s.y}, eng::Quat(1, 0, 0, 0));
      if (auto* ai = z->getComponent<AI_For_Zombie>()) ai->strikeDistance = -1;  // N stays N
      if (auto* agent = z->getComponent<eng::NavMeshAgent>()) {
        agent->speed = l.speed;
        agent->stoppingDistance = 1.5f;
        agent->parametersChanged();
      }
      zombies.emplace_back(z);
    }
  }
  ~Horde() {
    engine.reset();
    eng::NavMesh::clear();
    torvane::shutdownModules();
  }

  // The bench's own work (rays, re-planning) is timed as "line of sight"; the engine's frame as a whole.
  void step() {
    ++frame;
    const eng::Vec3 p = playerAt(frame);
    player->transform().setPosition(p);
    if (steerByDistance) eng::NavMesh::setAvoidanceFocus(p);
    {
      eng::ProfileScope rays(losSection);
      for (size_t i = 0; i < zombies.size(); ++i) {
        eng::Object* z = zombies[i].get();
        if (!z) continue;
        const eng::Vec3 zp = z->transform().position();
        benchmark::DoNotOptimize(eng::Physics::linecast(zp + eng::Vec3(0, 0.7f, 0), p + eng::Vec3(0, 0.7f, 0)));
        if ((frame + static_cast<int>(i)) % kReplanFrames == 0)
          if (auto* agent = z->getComponent<eng::NavMeshAgent>()) agent->setDestination(p);
      }
    }
    engine->frame(kStep);
  }
};

void runHorde(benchmark::State& state, bool steerByDistance) {
  const Layout layout = loadLayout();
  if (layout.boxes.empty()) {
    state.SkipWithError("bench/horde-scene.json is missing");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Horde h(layout, n);
    h.steerByDistance = steerByDistance;
    for (int i = 0; i < kWarmup; ++i) h.step();
    eng::FrameProfiler& prof = eng::FrameProfiler::instance();
    prof.reset();
    h.losSection = prof.section("line of sight");
    prof.setEnabled(true);
    std::vector<double> times;
    times.reserve(kMeasure);
    state.ResumeTiming();
    for (int i = 0; i < kMeasure; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      h.step();
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.PauseTiming();
    prof.setEnabled(false);
    std::nth_element(times.begin(), times.begin() + kMeasure / 2, times.end());
    state.counters["median_ms"] = times[kMeasure / 2];
    for (const auto& s : prof.stats())
      if (s.name != "frame" && s.meanMs >= 0.005) state.counters[s.name + "_ms"] = s.meanMs;
    state.counters["zombies"] = n;
    state.ResumeTiming();
  }
}
void BM_Horde(benchmark::State& state) {
  runHorde(state, true);
}
BENCHMARK(BM_Horde)->Arg(50)->Arg(200)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same with every zombie steering at full quality every frame, for comparison.
void BM_HordeFullSteering(benchmark::State& state) {
  runHorde(state, false);
}
BENCHMARK(BM_HordeFullSteering)->Arg(50)->Arg(200)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
