#include "mission/StartLevel_info.h"

#include "mission/GP_animation.h"
#include "mission/LevelZombieInfo.h"
#include "mission/MissionUi.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(StartLevel_info)

namespace {
constexpr const char* kManager = "GP_Manager";
}

void StartLevel_info::describe(eng::ClassBuilder<StartLevel_info>& c) {
  c.field("other_level_info", &StartLevel_info::other_level_info, "the briefing object");
  c.field("SkipButton", &StartLevel_info::SkipButton, "the fly-over's skip button");
  c.field("taskLabel", &StartLevel_info::taskLabel,
          "label beside the skip button that shows the mission's task");
}

void StartLevel_info::start() {
  MissionUi::setText(taskLabel, PlayerPref::MissionTask);
  eng::Object* gp = eng::World::instance().find(kManager);
  LevelZombieInfo* level = gp ? gp->getComponent<LevelZombieInfo>() : nullptr;
  if (LevelZombieInfo::skipIntro) {
    // As if the skip button were pressed at once: the content (built when the scene was created,
    // or now on replay) comes up with its intro objects and the intro ends in the same moment.
    if (level) {
      level->buildContent();
      if (level->Otherobject) level->Otherobject->setActive(true);
      level->skipFlyCamera();
    }
    PlayerPref::IsReplayGame = false;
  } else if (PlayerPref::IsComeFromMenu) {
    if (other_level_info) other_level_info->setActive(true);
  } else {
    if (auto* notices = gp ? gp->getComponent<GP_animation>() : nullptr) notices->TargetTaskTextShow();
    if (SkipButton) SkipButton->setActive(true);
    if (level)
      level->startinfo();
    else
      eng::Log::warning("StartLevel_info: no LevelZombieInfo on \"GP_Manager\"; the content is not built");
  }
  PlayerPref::IsComeFromMenu = false;
}
