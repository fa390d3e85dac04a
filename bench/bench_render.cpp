// Presentation cost: drawing 2,000 primitives with 4 point lights and a shadowing sun (needs a
// display: Xvfb or SDL's offscreen driver; skipped without GL), and the render + audio modules'
// share of headless frames (empty scene and the demo yard).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"

namespace {

using namespace eng;

// Lays out a fixed scene without random numbers, so runs at different quality levels draw the same
// content. Nothing is returned; the objects live in the World.
void buildPrimitives(int count) {
  Object* cam = World::instance().createEmpty("Cam");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 18, -30});
  cam->transform().setEulerAngles({30, 0, 0});
  cam->addComponent<Camera>()->farClip = 300;
  Object* sun = World::instance().createEmpty("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  auto* l = sun->addComponent<Light>();
  l->type = LightType::Directional;
  for (int i = 0; i < 4; ++i) {
    Object* p = World::instance().createEmpty("Point");
    // The four lights stand in a row at x = -15, -5, 5 and 15.
    p->transform().setPosition({-15.0f + 10 * i, 2, 10});
    p->addComponent<Light>()->range = 12;
  }
  const PrimitiveMesh kinds[] = {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Cylinder, PrimitiveMesh::Capsule};
  const TextureKind tex[] = {TextureKind::Bricks, TextureKind::Planks, TextureKind::Metal, TextureKind::None};
  const int side = 45;
  for (int i = 0; i < count; ++i) {
    Object* o = World::instance().createEmpty("Prim");
    // The grid is 45 wide with a spacing of 1.5. Integer division makes side / 2 equal 22, so x
    // runs from -33 to 33; with 2,000 objects the last row is 44, at z = 66.
    o->transform().setPosition({(i % side - side / 2) * 1.5f, 0.5f, (i / side) * 1.5f});
    auto* mr = o->addComponent<MeshRenderer>();
    mr->mesh = kinds[i % 4];
    // The mesh changes with every object and the texture with every fourth, so 16 objects in a row
    // cover all 16 pairs.
    mr->material.texture = tex[(i / 4) % 4];
    // Red cycles through 0.5, 0.75 and 1.
    mr->material.color = {0.5f + 0.5f * (i % 3) / 2.0f, 0.7f, 0.6f, 1};
  }
}

void BM_Draw2000PrimitivesWith4Lights(benchmark::State& state) {
  // Must come before the engine is built, since SDL reads the variable when video starts. The
  // final 0 keeps a driver the user has already set.
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  EngineConfig cfg;
  cfg.headless = false;
  cfg.vsync = false;
  cfg.quality = static_cast<int>(state.range(0));
  Engine engine(cfg);
  installRenderModule(engine);
  auto* rm = engine.module<RenderModule>();
  // Leaves before the timed loop; a benchmark that was skipped with an error must not go on to
  // iterate.
  if (!rm->hasGL()) {
    state.SkipWithError("no GL context (run under xvfb-run or with the offscreen SDL driver)");
    return;
  }
  buildPrimitives(2000);
  // Five untimed frames take first-use costs out of the measurement.
  for (int i = 0; i < 5; ++i) engine.frame(1.0f / 60);
  double renderMs = 0, submitMs = 0;
  for (auto _ : state) {
    engine.frame(1.0f / 60);
    renderMs += rm->stats().cpuMilliseconds;
    submitMs += rm->stats().submitMilliseconds;
  }
  // The two times are averages over the timed frames, while the draw call and instance counts are
  // those of the last frame.
  state.counters["render_ms"] = renderMs / state.iterations();
  state.counters["submit_ms"] = submitMs / state.iterations();
  state.counters["draw_calls"] = rm->stats().drawCalls;
  state.counters["instances"] = rm->stats().instances;
}
// Real time is used because time spent waiting on the driver does not show up as CPU time of this
// thread.
BENCHMARK(BM_Draw2000PrimitivesWith4Lights)->Arg(1)->Arg(0)->ArgName("quality")->Unit(benchmark::kMillisecond)->UseRealTime();

// Headless frames with and without the presentation modules (render: input, visibility;
// audio: silent playback, positions only).
void BM_HeadlessFrame(benchmark::State& state) {
  // Both arguments are switches. Comparing presentation 0 with 1 at the same demo value gives the
  // share of the render and audio modules.
  const bool presentation = state.range(0) != 0;
  const bool demo = state.range(1) != 0;
  EngineConfig cfg;
  cfg.headless = true;
  Engine engine(cfg);
  if (presentation) {
    installRenderModule(engine);
    installAudioModule(engine);
  }
  if (demo) {
    // The list has this one scene, so it is index 0 in the load below.
    World::instance().setSceneList({{"demo", "scenes/demo.json"}});
    if (!World::instance().loadSceneNow(0)) {
      state.SkipWithError("demo scene does not build");
      return;
    }
  }
  for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);
  for (auto _ : state) engine.frame(1.0f / 60);
}
// The product gives four runs: both presentation settings, each with the empty scene and with the
// demo.
BENCHMARK(BM_HeadlessFrame)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"presentation", "demo"})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
