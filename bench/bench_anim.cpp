// Animation of a crowd: N rigs with the zombie's skeleton and Animator (from
// content/templates/zombie.json, its other components left out), each at its own phase of the walk,
// stepped by the animation module at 60 frames a second. One iteration is one frame. Poses are
// written when read, so each benchmark reads what a frame reads: BM_AnimatorCrowd nothing,
// BM_AnimatorCrowdHeadRead the head collider's placement (what a headless frame's physics reads),
// BM_AnimatorCrowdAllRead every transform of every rig (what a drawn frame reads, where poses are
// written as they are made).
// The second argument 0 writes every pose as it is made, for comparison.
//   build/bench/bench_anim --benchmark_filter=rigs:500
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimModule.h"
#include "platform/anim/AnimPose.h"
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

enum class Reads { None, Head, All };

void crowd(benchmark::State& state, Reads reads) {
  const int n = static_cast<int>(state.range(0));
  eng::EngineConfig cfg;
  cfg.headless = true;
  eng::Engine engine(cfg);
  eng::installAnimModule(engine);
  eng::AnimPose::setDeferred(state.range(1) != 0);
  const std::string text = rigText();
  eng::World& w = eng::World::instance();
  std::vector<const eng::Transform*> read;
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
    if (reads == Reads::Head) {
      if (const eng::Transform* head = rig->transform().findDeep("HeadCollider")) read.push_back(head);
    } else if (reads == Reads::All) {
      std::vector<const eng::Transform*> stack{&rig->transform()};
      while (!stack.empty()) {
        const eng::Transform* t = stack.back();
        stack.pop_back();
        read.push_back(t);
        for (const eng::Transform* c : t->children()) stack.push_back(c);
      }
    }
  }
  uint32_t seen = 0;
  auto frame = [&] {
    engine.frame(1.0f / 60);
    for (const eng::Transform* t : read) seen += t->version() + static_cast<uint32_t>(t->localToWorld()[3][1]);
  };
  for (int i = 0; i < 30; ++i) frame();
  for (auto _ : state) frame();
  benchmark::DoNotOptimize(seen);
  eng::AnimPose::setDeferred(true);
  state.counters["rigs"] = n;
}

void BM_AnimatorCrowd(benchmark::State& state) { crowd(state, Reads::None); }
void BM_AnimatorCrowdHeadRead(benchmark::State& state) { crowd(state, Reads::Head); }
void BM_AnimatorCrowdAllRead(benchmark::State& state) { crowd(state, Reads::All); }
// The shared machine's noise only ever adds time: with --benchmark_repetitions, "min" is the figure to compare.
// Arguments: rigs, and whether poses wait for a reader (0: every pose written as it is made).
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
void crowdArgs(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{200, 500}, {1, 0}})->ArgNames({"rigs", "deferred"})->Unit(benchmark::kMicrosecond);
  b->ComputeStatistics("min", minimum);
}
BENCHMARK(BM_AnimatorCrowd)->Apply(crowdArgs);
BENCHMARK(BM_AnimatorCrowdHeadRead)->Apply(crowdArgs);
BENCHMARK(BM_AnimatorCrowdAllRead)->Apply(crowdArgs);

}  // namespace

BENCHMARK_MAIN();
