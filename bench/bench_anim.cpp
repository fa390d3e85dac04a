// Animation of a crowd: N rigs with the zombie's skeleton and Animator (from
// content/templates/zombie.json, its other components left out), each at its own phase of the walk,
// stepped by the animation module at 60 frames a second. One iteration is one frame.
//   build/bench/bench_anim --benchmark_filter=500
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimModule.h"
#include "platform/anim/Animator.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"

namespace {

// The template with nothing but its transforms and its Animator.
std::string rigText() {
  std::ifstream in(eng::Content::instance().root() + "/templates/zombie.json");
  if (!in) return {};
  nlohmann::json j = nlohmann::json::parse(in);
  auto strip = [](auto& self, nlohmann::json& node) -> void {
    nlohmann::json kept = nlohmann::json::array();
    for (auto& c : node.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "Animator") kept.push_back(c);
    node["components"] = kept;
    if (node.contains("children"))
      for (auto& ch : node["children"]) self(self, ch);
  };
  strip(strip, j);
  return j.dump();
}

void BM_AnimatorCrowd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::EngineConfig cfg;
  cfg.headless = true;
  eng::Engine engine(cfg);
  eng::installAnimModule(engine);
  const std::string text = rigText();
  eng::World& w = eng::World::instance();
  for (int i = 0; i < n; ++i) {
    std::vector<eng::ContentError> errors;
    eng::Object* rig = eng::Content::instance().buildFromText(text, "zombie rig", errors);
    if (!rig) {
      state.SkipWithError("the zombie template does not build");
      return;
    }
    rig->transform().setPosition({static_cast<float>(i % 25) * 2, 0, static_cast<float>(i / 25) * 2});
    w.adopt(rig, nullptr, true);
    if (auto* a = rig->getComponent<eng::Animator>()) a->play("Walk", -1, static_cast<float>(i % 17) / 17);
  }
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
  for (auto _ : state) engine.frame(1.0f / 60);
  state.counters["rigs"] = n;
}
// The shared machine's noise only ever adds time: with --benchmark_repetitions, "min" is the figure to compare.
BENCHMARK(BM_AnimatorCrowd)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace

BENCHMARK_MAIN();
