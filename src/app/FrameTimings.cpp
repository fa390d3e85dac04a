/*
 * Feeds renderer counters to the frame profiler and presents its figures twice: as an on-screen
 * text and as a JSON block. The module keeps profiling on for the whole run or only while the
 * overlay shows. Its afterLateUpdate handles the key and the text, while render records the
 * counters and the time to the first frame. The figures sit in the shared profiler and one
 * file-wide variable, so frameTimingsReport needs no access to the module.
 */
#include "app/FrameTimings.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/FrameProfiler.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Input.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace torvane {
namespace {

constexpr const char* kOverlayName = "Frame Timings";
// Made while the program's statics are set up, before main: the start that the first frame's
// figure counts from.
const auto kProgramStart = std::chrono::steady_clock::now();
// Negative until a frame has been timed; the report leaves the figure out while it is.
double g_firstFrameMs = -1;
constexpr float kRefreshSeconds = 0.5f;  // real seconds between overlay updates

class FrameTimingsModule final : public eng::Module {
 public:
  explicit FrameTimingsModule(bool wholeRun) : wholeRun_(wholeRun) {
    eng::FrameProfiler& p = eng::FrameProfiler::instance();
    p.reset();
    p.setEnabled(wholeRun);
  }
  // The profiler is shared and outlives the module, so it must not be left running.
  ~FrameTimingsModule() override { eng::FrameProfiler::instance().setEnabled(false); }
  const char* name() const override { return "timings"; }

  void afterLateUpdate() override {
    if (eng::Input::keyDown(toggleKey_)) toggle();
    if (!showing_) return;
    if (eng::Time::realtimeAsDouble() < nextRefresh_) return;
    nextRefresh_ = eng::Time::realtimeAsDouble() + kRefreshSeconds;
    if (eng::UIText* t = text()) t->text = overlayText();
  }

  void render() override {
    eng::FrameProfiler& p = eng::FrameProfiler::instance();
    if (!p.enabled()) return;
    if (g_firstFrameMs < 0)  // the first frame drawn (the renderer's module draws before this one)
      g_firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
    if (eng::RenderModule* r = eng::RenderModule::current()) {
      // The renderer's figures are those of the frame it drew last.
      p.setCounter("draw calls", r->stats().drawCalls);
      p.setCounter("triangles", r->stats().triangles);
    }
  }

 private:
  void toggle() {
    showing_ = !showing_;
    eng::FrameProfiler& p = eng::FrameProfiler::instance();
    // With whole-run profiling the profiler is already on, so showing the overlay does not clear
    // what was gathered and hiding it does not stop the measuring. Otherwise each showing starts
    // from zero.
    if (showing_ && !p.enabled()) {
      p.reset();
      p.setEnabled(true);
    } else if (!showing_ && !wholeRun_) {
      p.setEnabled(false);
    }
    // The object is created only when showing; hiding never builds one.
    if (eng::Object* o = overlay(showing_)) o->setActive(showing_);
    // Makes the text due at once: afterLateUpdate goes on to its time check right after this call,
    // so a newly shown overlay is filled in the same frame.
    nextRefresh_ = 0;
  }

  eng::Object* overlay(bool create) {
    eng::World& w = eng::World::instance();
    if (eng::Object* o = overlay_.get()) return o;
    if (!create) return nullptr;
    eng::Object* o = w.createEmpty(kOverlayName);
    auto* canvas = o->addComponent<eng::Canvas>();
    canvas->sortOrder = 1000;
    canvas->raycastEnabled = false;
    eng::Object* label = w.createEmpty("Text");
    // text() finds the label as the first child of the canvas object, so it has to stay the first
    // one attached.
    label->transform().setParent(&o->transform(), false);
    auto* rect = label->addComponent<eng::UIRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0, 0};
    rect->pivot = {0, 0};
    rect->anchoredPosition = {12, 110};  // below the HUD's health bar
    rect->sizeDelta = {520, 700};
    auto* t = label->addComponent<eng::UIText>();
    t->fontSize = 18;
    t->color = eng::Color(1, 1, 0.6f, 1);
    w.dontDestroyOnLoad(o);
    overlay_ = eng::Ref<eng::Object>(o);
    return o;
  }

  eng::UIText* text() {
    // Asks without creating, so a refresh cannot bring an overlay into being.
    eng::Object* o = overlay(false);
    if (!o) return nullptr;
    eng::Object* label = o->transform().childCount() ? &o->transform().child(0).gameObject() : nullptr;
    return label ? label->getComponent<eng::UIText>() : nullptr;
  }

  static std::string overlayText() {
    const eng::FrameProfiler& p = eng::FrameProfiler::instance();
    std::string s = "ms per frame     mean    p95\n";
    char line[128];
    for (const auto& st : p.stats()) {
      // snprintf cuts a line that would overrun the buffer, so a very long section name shortens
      // the output instead of writing past the end.
      std::snprintf(line, sizeof line, "%-14s %6.2f %6.2f\n", st.name.c_str(), st.meanMs, st.p95Ms);
      s += line;
    }
    for (const auto& c : p.counters()) {
      std::snprintf(line, sizeof line, "%-14s %8.0f (peak %.0f)\n", c.name.c_str(), c.last, c.peak);
      s += line;
    }
    return s;
  }

  bool wholeRun_;
  bool showing_ = false;
  // Real time at which the text is next rebuilt; 0 means on the next check.
  double nextRefresh_ = 0;
  eng::Ref<eng::Object> overlay_;
  int toggleKey_ = eng::Input::scancodeFromName("F4");
};

}  // namespace

void installFrameTimings(eng::Engine& engine, bool profileWholeRun) {
  engine.addModule(std::make_unique<FrameTimingsModule>(profileWholeRun), 510);
}

nlohmann::json frameTimingsReport() {
  const eng::FrameProfiler& p = eng::FrameProfiler::instance();
  if (p.frames() == 0) return nullptr;
  nlohmann::json j = nlohmann::json::object();
  j["frames"] = p.frames();
  if (g_firstFrameMs >= 0) j["first_frame_ms"] = g_firstFrameMs;
  // Indexing creates "ms" with the first section, so the key is absent, not empty, when there are
  // no sections. "counters" below works the same way.
  for (const auto& st : p.stats()) j["ms"][st.name] = {{"mean", st.meanMs}, {"p95", st.p95Ms}};
  for (const auto& c : p.counters()) j["counters"][c.name] = {{"last", c.last}, {"peak", c.peak}};
  return j;
}

}  // namespace torvane
