#pragma once
// Special-objective settings of one mission: a mission with IsExtraItemPick has objectives, a
// countdown of TotalExtraItemTime minutes, and needs TotalExtraItemPick objectives done.
#include "platform/core/Reflection.h"

struct GP_MissionInfo {
  int TotalExtraItemTime = 0;
  bool IsExtraItemPick = false;
  int TotalExtraItemPick = 0;

  static void describe(eng::RecordBuilder<GP_MissionInfo>& b) {
    b.field("TotalExtraItemTime", &GP_MissionInfo::TotalExtraItemTime, "countdown length")
        .unit("min")
        .range(0, 600);
    b.field("IsExtraItemPick", &GP_MissionInfo::IsExtraItemPick, "the mission has timed special objectives");
    b.field("TotalExtraItemPick", &GP_MissionInfo::TotalExtraItemPick, "objectives needed").range(0, 100);
  }
};
