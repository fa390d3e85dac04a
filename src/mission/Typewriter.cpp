#include "mission/Typewriter.h"

#include "mission/GP_animation.h"
#include "mission/LevelZombieInfo.h"
#include "mission/MissionUi.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(Typewriter)

namespace {
constexpr const char* kManager = "GP_Manager";
}

void Typewriter::describe(eng::ClassBuilder<Typewriter>& c) {
  c.field("textToWrite", &Typewriter::textToWrite, "text typed when no line is selected");
  c.field("letterDelay", &Typewriter::letterDelay, "time between letters").unit("s").range(0, 10);
  c.field("MissionDetailsTextField", &Typewriter::MissionDetailsTextField, "label that receives the text");
  c.field("ads", &Typewriter::ads, "typing sound");
  c.field("doStart", &Typewriter::doStart, "starts by itself when the scene starts");
  c.field("doSkip", &Typewriter::doSkip, "stops the typing");
  c.field("nextTypewriter", &Typewriter::nextTypewriter, "line typed after this one");
  c.field("info", &Typewriter::info, "briefing object removed after the last line");
  c.field("ObAllmissoninfo", &Typewriter::ObAllmissoninfo, "the mission catalogue");
  c.field("IsName", &Typewriter::IsName, "types \"Task: \" and the mission title");
  c.field("IsDate", &Typewriter::IsDate, "types \"Date: \" and the mission date");
  c.field("IsLocation", &Typewriter::IsLocation, "types \"Location: \" and the mission location");
  c.field("IsInitialize", &Typewriter::IsInitialize, "types \"Loading task scene...\"");
  c.field("skipFlayCameraButton", &Typewriter::skipFlayCameraButton, "the fly-over skip button");
  c.field("detailsTypingIndex", &Typewriter::detailsTypingIndex, "lines finished by this typewriter");
  c.field("endDelay", &Typewriter::endDelay, "delay from the last letter to the briefing's end").unit("s");
  c.op("StartTyping", &Typewriter::StartTyping);
  c.op("delayf", &Typewriter::delayf);
}

void Typewriter::start() {
  if (doStart) StartTyping();
}

std::string Typewriter::lineFor(int mission) const {
  const AllMissionInfo* cat = ObAllmissoninfo.get();
  if (IsName) return "Task: " + (cat ? cat->name(mission) : std::string());
  if (IsDate) return "Date: " + (cat ? cat->date(mission) : std::string());
  if (IsLocation) return "Location: " + (cat ? cat->location(mission) : std::string());
  if (IsInitialize) return "Loading task scene...";
  return textToWrite;
}

std::string Typewriter::labelText() const {
  return MissionUi::text(MissionDetailsTextField);
}

void Typewriter::StartTyping() {
  if (ads && PlayerPref::IsSoundOn) ads->play();
  textToWrite = lineFor(PlayerPref::MissionNo);
  MissionUi::setText(MissionDetailsTextField, "");
  startRoutine(typeText(), "typeText");
}

eng::Routine Typewriter::typeText() {
  // Letters are due on a fixed schedule of game time rather than one per wait, so a line takes
  // its length times the letter delay whatever the frame rate (at 60 frames a second one wait of
  // 0.02 s would last two frames).
  const std::string text = textToWrite;
  std::string shown;
  double due = eng::Time::timeAsDouble();
  for (size_t i = 0; i < text.size(); ++i) {
    if (doSkip) co_return;
    while (eng::Time::timeAsDouble() + 1e-9 < due) {
      co_await eng::NextFrame{};
      if (doSkip) co_return;
    }
    shown.push_back(text[i]);
    MissionUi::setText(MissionDetailsTextField, shown);
    if (shown.size() == text.size()) {
      if (ads) ads->stop();
      eng::RunReport::set("events.briefing_line", static_cast<double>(eng::Time::timeSinceLevelLoad()));
      if (nextTypewriter)
        nextTypewriter->StartTyping();
      else
        invoke("delayf", endDelay);
    }
    due += letterDelay;
  }
  if (text.empty()) {  // nothing to type: the chain goes on at once
    if (ads) ads->stop();
    if (nextTypewriter)
      nextTypewriter->StartTyping();
    else
      invoke("delayf", endDelay);
  }
  detailsTypingIndex += 1;
}

void Typewriter::delayf() {
  if (eng::Object* gp = eng::World::instance().find(kManager)) {
    PlayerPref::IsReplayGame = false;
    if (skipFlayCameraButton) skipFlayCameraButton->setActive(true);
    if (auto* notices = gp->getComponent<GP_animation>()) notices->TargetTaskTextShow();
    if (auto* level = gp->getComponent<LevelZombieInfo>()) level->beginFlyover();
  }
  eng::RunReport::set("events.briefing_end", static_cast<double>(eng::Time::timeSinceLevelLoad()));
  if (info) eng::World::instance().destroy(info.get());
}
