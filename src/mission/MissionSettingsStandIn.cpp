/*
 * Copies the settings entry for the current PlayerPref::LevelNo into the GP_manager on the same
 * object, once, on awake.
 */
#include "mission/MissionSettingsStandIn.h"

#include "mission/GP_manager.h"
#include "platform/core/Log.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(MissionSettingsStandIn)

void MissionSettingsStandIn::describe(eng::ClassBuilder<MissionSettingsStandIn>& c) {
  c.field("missionInfo", &MissionSettingsStandIn::missionInfo,
          "special-objective settings per mission content");
}

void MissionSettingsStandIn::awake() {
  auto* gp = getComponent<GP_manager>();
  if (!gp) {
    eng::Log::error("MissionSettingsStandIn: no GP_manager on " + gameObject().name());
    return;
  }
  int index = PlayerPref::LevelNo - 1;
  // LevelNo counts from 1: level 1 reads entry 0, while 0 or a number beyond the table gets
  // default settings, replacing whatever the controller held.
  if (index < 0 || index >= static_cast<int>(missionInfo.size())) {
    eng::Log::warning("MissionSettingsStandIn: no settings for mission content " +
                      std::to_string(PlayerPref::LevelNo) + "; the mission has no special objectives");
    gp->GPMissionInfo = GP_MissionInfo{};
    return;
  }
  gp->GPMissionInfo = missionInfo[index];
}
