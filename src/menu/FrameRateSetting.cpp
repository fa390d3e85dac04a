/*
 * Limits the frame rate to one of a fixed set of choices and marks the matching button. Both ways
 * in, the stored value at start and a press through `Choose`, are checked against the same table
 * before they reach `apply`. A press is also written to the profile, which is where `applyStored`
 * finds it on the next run.
 */
#include "menu/FrameRateSetting.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Transform.h"
#include "platform/render/FramePacer.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/UIButton.h"
#include "profile/ProfileKeys.h"

TORVANE_REGISTER_COMPONENT(FrameRateSetting)

namespace {
struct Choice {
  int fps;
  const char* button;
};
// `isChoice` and `show` both walk this table. A new rate needs a row here, a child button of that
// name, and a change to the two warning texts, which spell the numbers out.
constexpr Choice kChoices[] = {
    {30, "Rate30"}, {40, "Rate40"}, {60, "Rate60"}, {eng::FramePacer::kDisplayRate, "RateDisplay"}};

void apply(int fps) {
  eng::FramePacer::setCap(fps);
  eng::RunReport::set("settings.frame_rate_cap", fps);
}
}  // namespace

void FrameRateSetting::describe(eng::ClassBuilder<FrameRateSetting>& c) {
  c.field("selectedColor", &FrameRateSetting::selectedColor, "the chosen rate's button");
  c.field("idleColor", &FrameRateSetting::idleColor, "the other buttons");
  c.op("Choose", &FrameRateSetting::Choose);
}

bool FrameRateSetting::isChoice(int fps) {
  for (const Choice& c : kChoices)
    if (c.fps == fps) return true;
  return false;
}

// Static, so the stored cap can be applied without a settings panel.
int FrameRateSetting::applyStored() {
  int fps = eng::ProfileStore::getInt(keys::frameRateCap, eng::FramePacer::kDisplayRate);
  if (!isChoice(fps)) {
    eng::Log::warning("settings: stored \"" + std::string(keys::frameRateCap) + "\" " + std::to_string(fps) +
                      " is not 30, 40, 60 or 0; the display's rate is used");
    // The replacement is not written back: a stored 50 gives the display's rate and the same
    // warning on each call, until `Choose` stores a valid rate.
    fps = eng::FramePacer::kDisplayRate;
  }
  apply(fps);
  return fps;
}

void FrameRateSetting::start() {
  show(applyStored());
}

void FrameRateSetting::Choose(int fps) {
  if (!isChoice(fps)) {
    eng::Log::warning("settings: no frame rate " + std::to_string(fps) + " to choose (30, 40, 60 or 0)");
    // A refused rate leaves the profile, the pacing and the button colours as they were.
    return;
  }
  eng::ProfileStore::setInt(keys::frameRateCap, fps);
  apply(fps);
  show(fps);
}

void FrameRateSetting::show(int fps) {
  for (const Choice& c : kChoices) {
    eng::Transform* t = transform().find(c.button);
    eng::UIButton* b = t ? t->gameObject().getComponent<eng::UIButton>() : nullptr;
    // The rates in the table differ, so at most one button gets the selected colour. A missing
    // child or button is skipped.
    if (b) b->normalColor = c.fps == fps ? selectedColor : idleColor;
  }
}
