// UI redraw cost: layout plus draw-list build of a canvas holding a 100-row list (each row a
// background image, two texts, a progress bar and a button), on a headless ImGui context.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"

namespace {
using namespace eng;

// Every rect gets the same zero pivot, so callers vary just the anchors, the position and the
// size. The returned object lets the caller add the visible component or hang further children
// under it.
Object* child(Object* parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size) {
  Object* o = World::instance().createEmpty(name, &parent->transform());
  auto* r = o->addComponent<UIRect>();
  r->anchorMin = aMin;
  r->anchorMax = aMax;
  r->pivot = {0, 0};
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return o;
}

void buildList(int rows) {
  Object* root = World::instance().createEmpty("Canvas");
  root->addComponent<Canvas>();
  Object* list = child(root, "List", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  for (int i = 0; i < rows; ++i) {
    // Rows advance by 7 units but are 64 high, so they overlap. Row 0 is offset by 10 and row 99
    // by 703, which keeps the start of every row within the 720-high screen.
    Object* row = child(list, "quest", {0, 0}, {1, 0}, {20, 10.0f + i * 7.0f}, {-40, 64});
    row->addComponent<UIImage>()->sprite = "panel";
    auto* t = child(row, "Task", {0, 0}, {0.6f, 1}, {12, 6}, {0, -12})->addComponent<UIText>();
    // The number differs in each row, so no two texts are equal, and the full-width brackets bring
    // multi-byte characters into the text work.
    t->text = "Kill " + std::to_string(10 * (i + 1)) + " zombies with the shotgun（quest " +
              std::to_string(i) + "）";
    t->fontSize = 20;
    auto* pct = child(row, "Txt_percent", {0.6f, 0}, {0.7f, 1}, {0, 0}, {0, 0})->addComponent<UIText>();
    pct->text = std::to_string(i) + "%";
    pct->alignment = TextAlign::MiddleCenter;
    auto* bar = child(row, "slider_percentage", {0.7f, 0.3f}, {0.85f, 0.7f}, {0, 0}, {0, 0})
                    ->addComponent<UISlider>();
    bar->maxValue = 100;
    // Row i shows i out of 100, so the bars cover every fill level from 0 to 99.
    bar->value = static_cast<float>(i);
    bar->showHandle = false;
    child(row, "Claim", {0.87f, 0.15f}, {0.98f, 0.85f}, {0, 0}, {0, 0})->addComponent<UIButton>();
  }
}

void BM_UIRedraw100Rows(benchmark::State& state) {
  Engine engine;
  // A fixed size makes the layout the same on every machine, whatever window or display there is.
  UI::setScreenSizeOverride({1280, 720});
  buildList(100);
  UI::buildDrawLists(1.0f / 60);  // font atlas and context set-up outside the timing
  int cmds = 0;
  for (auto _ : state) {
    cmds = UI::buildDrawLists(1.0f / 60);
    benchmark::DoNotOptimize(cmds);
  }
  state.counters["vertices"] = cmds;
}
BENCHMARK(BM_UIRedraw100Rows)->Unit(benchmark::kMicrosecond);

// Leaves out the draw lists and times layout plus one query. The point is constant, so each
// iteration repeats the same search, and passing the result to DoNotOptimize keeps the call from
// being removed.
void BM_UILayoutAndHitTest100Rows(benchmark::State& state) {
  Engine engine;
  UI::setScreenSizeOverride({1280, 720});
  buildList(100);
  for (auto _ : state) {
    UI::layout();
    benchmark::DoNotOptimize(UI::hitTest({1200, 400}));
  }
}
BENCHMARK(BM_UILayoutAndHitTest100Rows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
