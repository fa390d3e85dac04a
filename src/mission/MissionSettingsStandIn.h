#pragma once
// Per-mission special-objective settings, one entry per mission content (index LevelNo - 1), copied
// into the controller's GPMissionInfo when the scene object is created, before the controller
// starts. The mission content builder takes this table over when it exists.
#include <vector>

#include "mission/GP_MissionInfo.h"
#include "platform/core/Component.h"

class MissionSettingsStandIn : public eng::Component {
  TORVANE_COMPONENT(MissionSettingsStandIn, eng::Component)

 public:
  std::vector<GP_MissionInfo> missionInfo;

  static void describe(eng::ClassBuilder<MissionSettingsStandIn>& c);
  void awake() override;
};
