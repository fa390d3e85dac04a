#pragma once
// Content rules for the special objectives, checked by `torvane check-content` across the mission
// scene's settings and every mission's content: a mission cannot require more objectives than the
// bombs and computers it places, a bomb needs a countdown to count down, computers need the
// objectives setting to count, a countdown needs an objective to require, and a hostage must be
// able to reach its safe point (its agent's stopping distance within the arrival distance, and a
// safe point there to reach).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Content.h"

namespace ObjectiveContentCheck {

// What one mission's content places.
struct Placed {
  int bombs = 0, computers = 0;
  struct HostageInfo {
    std::string path;
    float stoppingDistance = 0, arriveDistance = 1;
    bool hasTarget = false;
    std::string safePointName = "SafePoint";
  };
  std::vector<HostageInfo> hostages;
  std::vector<std::string> names;  // every object name in the content
};

constexpr const char* kMissionScene = "scenes/mission.json";

// A mission of the mission scene: its content template (content-relative) and its
// special-objective settings (GP_MissionInfo fields), in mission order.
struct MissionSlot {
  std::string file;
  nlohmann::json info;
};
std::vector<MissionSlot> missionSlots();

// Walks a content tree (template instances resolved through the content folder).
Placed survey(const nlohmann::json& root, const std::string& file, std::vector<eng::ContentError>& errors);
// The rules for one mission, given its settings.
void checkMission(const std::string& file, const Placed& placed, bool timed, int minutes, int required,
                  std::vector<eng::ContentError>& errors);
void registerContentCheck();

}  // namespace ObjectiveContentCheck
