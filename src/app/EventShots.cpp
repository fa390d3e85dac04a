/*
 * Takes screenshots at set delays after events in the run report, one at a time and in list order.
 * Each frame the module either waits for the requested picture to finish or checks whether the
 * current shot is due. Later shots are not looked at until then, and finishing the last one quits
 * the world.
 */
#include "app/EventShots.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/RenderModule.h"

namespace torvane {
namespace {

class EventShotsModule final : public eng::Module {
 public:
  explicit EventShotsModule(std::vector<Options::Shot> shots) : shots_(std::move(shots)) {}
  const char* name() const override { return "EventShots"; }

  // Before the frame's drawing: a shot whose moment has come is requested for this very frame.
  void afterLateUpdate() override {
    eng::RenderModule* render = eng::Engine::current()->module<eng::RenderModule>();
    if (!render || next_ >= shots_.size()) return;
    if (requested_) {
      if (!render->screenshotDone()) return;
      eng::Log::info("shot: " + shots_[next_].file);
      requested_ = false;
      if (++next_ == shots_.size()) eng::World::instance().quit();
      return;
    }
    const Options::Shot& s = shots_[next_];
    const auto& fields = eng::RunReport::fields();
    auto it = fields.find("events." + s.event);
    if (it == fields.end()) return;
    const double* at = std::get_if<double>(&it->second);
    // An event at 12.5 with a delay of 2 is due once level time reaches 14.5; the added
    // microsecond absorbs rounding. An event value that is not a double never triggers.
    if (!at || eng::Time::timeSinceLevelLoad() + 1e-6 < *at + s.afterSeconds) return;
    render->requestScreenshot(s.file, 0);
    requested_ = true;
  }

 private:
  std::vector<Options::Shot> shots_;
  size_t next_ = 0;
  bool requested_ = false;
};

}  // namespace

void installEventShots(eng::Engine& engine, std::vector<Options::Shot> shots) {
  if (!shots.empty()) engine.addModule(std::make_unique<EventShotsModule>(std::move(shots)), 50);
}

}  // namespace torvane
