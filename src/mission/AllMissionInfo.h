#pragma once
// The mission catalogue: title, task, briefing date and location and kill target of every mission,
// as parallel arrays indexed by mission number - 1. The data lives in one file
// (catalogues/missions.json) that both the menu's level selection and the mission scene's
// "AllMissionInfo" object load, so the two copies can never disagree; a scene may instead fill the
// arrays itself by naming no file.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Content.h"
#include "platform/core/Reflection.h"

// One mission of the catalogue file.
struct MissionEntry {
  std::string MissionName;
  std::string MissionTask;
  std::string MissionDate;
  std::string MissionLocation;
  int TotalKillInMission = 0;

  static void describe(eng::RecordBuilder<MissionEntry>& b);
};

// The catalogue file: missions in order, the first is mission 1.
struct MissionCatalogue {
  std::vector<MissionEntry> missions;

  static void describe(eng::RecordBuilder<MissionCatalogue>& b);
};

class AllMissionInfo : public eng::Component {
  TORVANE_COMPONENT(AllMissionInfo, eng::Component)

 public:
  static constexpr const char* kDefaultFile = "catalogues/missions.json";

  // Content-relative catalogue file loaded when the object is created; empty keeps the arrays
  // set in the scene.
  std::string catalogue = kDefaultFile;
  std::vector<std::string> MissionName;
  std::vector<std::string> MissionTask;
  std::vector<std::string> MissionDate;
  std::vector<std::string> MissionLocation;
  std::vector<int> TotalKillInMission;

  static void describe(eng::ClassBuilder<AllMissionInfo>& c);

  void awake() override;

  // Fills the arrays from a catalogue file; false (with log lines naming the file) when it cannot
  // be read, leaving the arrays as they were.
  bool loadFile(std::string_view file);
  void fill(const MissionCatalogue& cat);

  // Number of missions: the length of the shortest array, so every index below it is complete.
  int missionCount() const;
  // The texts of mission number n (from 1); empty when the catalogue has no such mission.
  std::string name(int mission) const;
  std::string task(int mission) const;
  std::string date(int mission) const;
  std::string location(int mission) const;
  int killTarget(int mission) const;  // 0 when the catalogue has no such mission

  // Chooses mission n as the level selection does: PlayerPref LevelNo = MissionNo = n, its task,
  // title and kill target, and a fresh entry (IsComeFromMenu set, IsReplayGame cleared). False
  // (with a log line, nothing changed) when the catalogue has no mission n.
  bool selectMission(int mission) const;

  // The same choice made from the catalogue file without a scene (the command line's --mission).
  static bool selectMissionFromFile(int mission, std::string_view file = kDefaultFile);
  // Reads and validates a catalogue file: every mission needs a title, a task and a kill target
  // of at least 1.
  static bool loadCatalogue(std::string_view file, MissionCatalogue& out,
                            std::vector<eng::ContentError>& errors);
  // Lets `check-content` validate the catalogue file.
  static void registerContentCheck();

 private:
  bool has(int mission) const { return mission >= 1 && mission <= missionCount(); }
  static void choose(int mission, const std::string& task, const std::string& title, int kills);
};
