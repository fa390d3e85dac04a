#pragma once
// Whether each mission of the catalogue can be played, checked by `torvane check-content` on the
// mission's content built in the world as the game builds it, with its navmesh baked as the game
// bakes it (through the navmesh cache, so an unchanged mission is not baked again). A mission
// needs: a player start on its navmesh; a fly-over with enough path points, all inside the level;
// every enemy, spawner, objective and pick-up it places within reach of the start on the navmesh;
// enough enemies, placed and spawned, for its kill target; and a hostage with the guards its
// rescue waits for. (The objectives against the mission's settings: ObjectiveContentCheck.)
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Content.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace MissionContentCheck {

// A fly-over shows the level from more than one side: the far view, passes over it and the start.
constexpr int kMinFlyoverPoints = 4;

struct Mission {
  int number = 0;      // from 1
  std::string file;    // the content template, content-relative ("missions/mission03.json")
  int killTarget = 0;  // the catalogue's TotalKillInMission
};

// Checks one mission whose content `level` is built in the world (with a navigation module
// installed). Bakes the level's navmesh, replacing the one baked before.
void checkLevel(const Mission& m, eng::Object& level, std::vector<eng::ContentError>& errors);
// Builds the mission's content in the world, checks it and removes everything from the world.
void checkMission(const Mission& m, std::vector<eng::ContentError>& errors);
// Lets `check-content` check every mission of the catalogue; installs the physics and navigation
// modules the check needs into `engine`. The problems of a mission listed in `pending` (one still
// being authored) go to `onPending` instead of the errors.
void registerContentCheck(eng::Engine& engine, std::vector<int> pending = {},
                          std::function<void(int mission, const eng::ContentError&)> onPending = {});

}  // namespace MissionContentCheck
