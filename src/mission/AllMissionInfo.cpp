/*
 * Loads the mission catalogue, checks it and copies one chosen mission into PlayerPref's static
 * fields, where the choice outlives this object. A scene object fills its parallel arrays in awake
 * and then answers lookups by mission number, while selectMissionFromFile reads the file directly
 * and needs no object. Both routes validate through loadCatalogue and end in choose, so they set
 * the same fields.
 */
#include "mission/AllMissionInfo.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(AllMissionInfo)

void MissionEntry::describe(eng::RecordBuilder<MissionEntry>& b) {
  b.field("MissionName", &MissionEntry::MissionName, "title, typed in the briefing after \"Task: \"");
  b.field("MissionTask", &MissionEntry::MissionTask, "task notice shown in the mission");
  b.field("MissionDate", &MissionEntry::MissionDate, "briefing line after \"Date: \"");
  b.field("MissionLocation", &MissionEntry::MissionLocation, "briefing line after \"Location: \"");
  b.field("TotalKillInMission", &MissionEntry::TotalKillInMission, "kills that complete the mission")
      .range(1, 10000);
}

void MissionCatalogue::describe(eng::RecordBuilder<MissionCatalogue>& b) {
  b.field("missions", &MissionCatalogue::missions, "missions in order; the first is mission 1");
}

void AllMissionInfo::describe(eng::ClassBuilder<AllMissionInfo>& c) {
  c.field("catalogue", &AllMissionInfo::catalogue,
          "content-relative catalogue file loaded when created; empty keeps the arrays below");
  c.field("MissionName", &AllMissionInfo::MissionName, "title of each mission");
  c.field("MissionTask", &AllMissionInfo::MissionTask, "task text of each mission");
  c.field("MissionDate", &AllMissionInfo::MissionDate, "date line of each mission's briefing");
  c.field("MissionLocation", &AllMissionInfo::MissionLocation, "location line of each mission's briefing");
  c.field("TotalKillInMission", &AllMissionInfo::TotalKillInMission, "kills that complete each mission");
}

void AllMissionInfo::awake() {
  // The result is not needed here: a failed load has logged its errors and left the arrays as the
  // scene set them.
  if (!catalogue.empty()) loadFile(catalogue);
}

bool AllMissionInfo::loadCatalogue(std::string_view file, MissionCatalogue& out,
                                   std::vector<eng::ContentError>& errors) {
  // Works on a local copy, so the caller's catalogue changes only when the whole file passes.
  MissionCatalogue cat;
  if (!eng::Content::instance().loadRecord(file, cat, errors)) return false;
  bool ok = true;
  for (size_t i = 0; i < cat.missions.size(); ++i) {
    const MissionEntry& m = cat.missions[i];
    // Records a problem and carries on, so one run reports every bad field. The path counts from
    // 0: mission 3 appears as "missions[2]".
    auto complain = [&](const char* field, const char* message) {
      errors.push_back(
          {std::string(file), "missions[" + std::to_string(i) + "]", "MissionCatalogue", field, message});
      ok = false;
    };
    // Only title, task and kill target are required; an empty date or location passes.
    if (m.MissionName.empty()) complain("MissionName", "a mission needs a title");
    if (m.MissionTask.empty()) complain("MissionTask", "a mission needs a task");
    if (m.TotalKillInMission < 1)
      complain("TotalKillInMission", "a mission needs a kill target of at least 1");
  }
  // The loop above finds nothing wrong in an empty list, so it needs its own check.
  if (cat.missions.empty()) {
    errors.push_back(
        {std::string(file), "", "MissionCatalogue", "missions", "the catalogue has no missions"});
    ok = false;
  }
  if (ok) out = std::move(cat);
  return ok;
}

bool AllMissionInfo::loadFile(std::string_view file) {
  std::vector<eng::ContentError> errors;
  MissionCatalogue cat;
  // Parsing into a temporary and filling only on success keeps the current arrays through a failed
  // load.
  if (!loadCatalogue(file, cat, errors)) {
    for (const auto& e : errors) eng::Log::error("AllMissionInfo: " + e.text());
    return false;
  }
  fill(cat);
  return true;
}

void AllMissionInfo::fill(const MissionCatalogue& cat) {
  // All five arrays are cleared and refilled together, one element each per mission, so an index
  // means the same mission in each of them.
  MissionName.clear();
  MissionTask.clear();
  MissionDate.clear();
  MissionLocation.clear();
  TotalKillInMission.clear();
  for (const MissionEntry& m : cat.missions) {
    MissionName.push_back(m.MissionName);
    MissionTask.push_back(m.MissionTask);
    MissionDate.push_back(m.MissionDate);
    MissionLocation.push_back(m.MissionLocation);
    TotalKillInMission.push_back(m.TotalKillInMission);
  }
}

int AllMissionInfo::missionCount() const {
  // Arrays set in a scene can differ in length: sizes 5, 5, 4, 5 and 5 give 4 missions, and has()
  // then refuses mission 5 in every lookup.
  size_t n = std::min({MissionName.size(), MissionTask.size(), MissionDate.size(), MissionLocation.size(),
                       TotalKillInMission.size()});
  return static_cast<int>(n);
}

std::string AllMissionInfo::name(int mission) const {
  // Mission numbers start at 1 and indices at 0; has() rejects 0, negatives and numbers past the
  // end before the subtraction is used.
  return has(mission) ? MissionName[mission - 1] : std::string();
}
std::string AllMissionInfo::task(int mission) const {
  return has(mission) ? MissionTask[mission - 1] : std::string();
}
std::string AllMissionInfo::date(int mission) const {
  return has(mission) ? MissionDate[mission - 1] : std::string();
}
std::string AllMissionInfo::location(int mission) const {
  return has(mission) ? MissionLocation[mission - 1] : std::string();
}
int AllMissionInfo::killTarget(int mission) const {
  return has(mission) ? TotalKillInMission[mission - 1] : 0;
}

bool AllMissionInfo::selectMission(int mission) const {
  if (!has(mission)) {
    eng::Log::error("AllMissionInfo: the catalogue has no mission " + std::to_string(mission) + " (it has " +
                    std::to_string(missionCount()) + ")");
    return false;
  }
  // choose takes the task before the title. Both are strings, so the compiler would not notice a
  // swap.
  choose(mission, task(mission), name(mission), killTarget(mission));
  return true;
}

void AllMissionInfo::choose(int mission, const std::string& task, const std::string& title, int kills) {
  // Writes the whole choice in one place, so that no field keeps a value from the mission chosen
  // before. Callers check the number first; nothing is checked here.
  PlayerPref::LevelNo = PlayerPref::MissionNo = mission;
  PlayerPref::MissionTask = task;
  PlayerPref::MissionName = title;
  PlayerPref::TotalEnemy = kills;
  PlayerPref::IsComeFromMenu = true;
  PlayerPref::IsReplayGame = false;
}

bool AllMissionInfo::selectMissionFromFile(int mission, std::string_view file) {
  std::vector<eng::ContentError> errors;
  MissionCatalogue cat;
  if (!loadCatalogue(file, cat, errors)) {
    for (const auto& e : errors) eng::Log::error("AllMissionInfo: " + e.text());
    return false;
  }
  // Tested against the file's own list, since this static method has no arrays for has() to look
  // at.
  if (mission < 1 || mission > static_cast<int>(cat.missions.size())) {
    eng::Log::error("AllMissionInfo: " + std::string(file) + " has no mission " + std::to_string(mission) +
                    " (it has " + std::to_string(cat.missions.size()) + ")");
    return false;
  }
  const MissionEntry& m = cat.missions[mission - 1];
  choose(mission, m.MissionTask, m.MissionName, m.TotalKillInMission);
  return true;
}

void AllMissionInfo::registerContentCheck() {
  // Only the errors matter to the check, so the parsed catalogue and the returned flag are
  // dropped.
  eng::Content::instance().registerDataFile(kDefaultFile, [](std::vector<eng::ContentError>& errors) {
    MissionCatalogue cat;
    loadCatalogue(kDefaultFile, cat, errors);
  });
}
