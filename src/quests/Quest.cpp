/*
 * Runs a list of 100 quests whose kind follows from the quest number. Start-up loads targets and
 * rewards, builds the texts, turns saved counters into percentages and counts the quests ready to
 * claim. The profile is the shared state: updateProgress writes the percentages there, and
 * readiness, claiming and the list read them back, so it has to run first for fresh numbers.
 * resetQuest sorts the quests by progress and LogItems writes them into the scene's rows, which
 * stay where they are. Content checks test the catalogue and the row order in the menu scene.
 */
#include "quests/Quest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Content.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

using eng::ProfileStore;

TORVANE_REGISTER_COMPONENT(Quest)

namespace {

// The kind of quest n is its last digit, its decade the one before; kinds 5 to 7 change weapon
// from the sixth decade on.
int kindOf(int n) { return n % 10; }
int decadeOf(int n) { return n / 10; }
// Decade 5 starts at quest 50, so quest 45 counts shotgun kills and quest 55 counts M4 kills.
bool laterHalf(int n) { return decadeOf(n) >= 5; }

constexpr const char* kOpen = "\xEF\xBC\x88";   // full-width "("
constexpr const char* kClose = "\xEF\xBC\x89";  // full-width ")"

// The counter a counter quest reads; empty for the minute and mission quests.
std::string counterKey(int n) {
  switch (kindOf(n)) {
    case 0: return std::string(keys::TotalEnemiesKillsInAllMissions);
    case 3: return std::string(keys::TotalHeadShot);
    case 4: return keys::TotalEnemiesKillsByWeapon("Sniper");
    case 5: return keys::TotalEnemiesKillsByWeapon(laterHalf(n) ? "M4" : "Shotgun");
    case 6: return keys::TotalEnemiesKillsByWeapon(laterHalf(n) ? "M1911" : "AK47");
    case 7: return keys::TotalEnemiesKillsByWeapon(laterHalf(n) ? "FNP" : "MP5");
    case 9: return std::string(keys::TotalDistanceShot);
    default: return {};
  }
}

bool isMissionQuest(int n) { return kindOf(n) == 2 || kindOf(n) == 8; }
// Kind 2 covers missions 1 to 10 (quests 2 to 92) and kind 8 missions 11 to 20 (quests 8 to 98):
// quest 32 is mission 4, quest 38 mission 14.
int missionOf(int n) { return decadeOf(n) + (kindOf(n) == 2 ? 1 : 11); }

// Percent of a target, in 64 bits so that a large counter cannot wrap into the claimed marker;
// clamped to what the store holds. A counter below zero (a damaged profile) counts as none.
int percentOf(int64_t value, int64_t target) {
  if (target <= 0) return 0;
  // Multiplying first keeps the precision, and the division rounds down: 299 of 300 is 29900 / 300
  // = 99, so a quest one short of its target is not ready.
  int64_t p = value * 100 / target;
  return static_cast<int>(std::clamp<int64_t>(p, 0, std::numeric_limits<int>::max()));
}

eng::Object* childNamed(eng::Object& parent, std::string_view name) {
  eng::Transform* t = parent.transform().find(name);
  return t ? &t->gameObject() : nullptr;
}

void setActiveChild(eng::Object& row, std::string_view name, bool on) {
  if (eng::Object* o = childNamed(row, name)) o->setActive(on);
}

void setText(eng::Object* o, const std::string& text) {
  if (!o) return;
  if (auto* t = o->getComponent<eng::UIText>()) t->text = text;
}

// The hidden sliders of a claim control carry a quest number and a reward: whole numbers from 0
// up to whatever the value is, never cut to a slider's default 0..1.
void carry(eng::Object* slider, int value) {
  auto* s = slider ? slider->getComponent<eng::UISlider>() : nullptr;
  if (!s) return;
  s->wholeNumbers = true;
  s->setMinValue(0);
  if (s->maxValue < static_cast<float>(value)) s->setMaxValue(static_cast<float>(value));
  s->setValue(static_cast<float>(value));
}

}  // namespace

void QuestCatalogue::describe(eng::RecordBuilder<QuestCatalogue>& b) {
  b.field("Target", &QuestCatalogue::Target,
          "target of each quest: kills, headshots, whole minutes or metres; unused by the mission quests");
  b.field("medal", &QuestCatalogue::medal, "reward of each quest in medals");
}

void Quest::describe(eng::ClassBuilder<Quest>& c) {
  c.field("catalogue", &Quest::catalogue, "content-relative targets and rewards file; empty keeps the arrays");
  c.field("Target", &Quest::Target, "target of each quest");
  c.field("medal", &Quest::medal, "reward of each quest in medals");
  c.field("QuestTask", &Quest::QuestTask, "task texts, built at start-up");
  c.field("totalquest", &Quest::totalquest, "rows found");
  c.field("TextTotalQuest", &Quest::TextTotalQuest, "label of the quests ready to claim");
  c.op("startUp", &Quest::startUp);
  c.op("resetQuest", &Quest::resetQuest);
  c.op("LogItems", &Quest::LogItems);
}

// ---- rules ----------------------------------------------------------------------------------

std::string Quest::rowName(int n) {
  // Quests count from 0 but row names from 1: quest 0 is "quest1 (1)", quest 99 is "quest1 (100)".
  return "quest1 (" + std::to_string(n + 1) + ")";
}

std::string Quest::taskText(int n, int target) {
  const std::string t = std::to_string(target);
  switch (kindOf(n)) {
    case 0: return "kill  " + t + " zombies";
    case 1: return "Loyalty bonus  " + t + (n == 31 ? "(" : kOpen) + "Minute" + kClose;
    case 2:
    case 8: return "Complete Mission " + std::to_string(missionOf(n));
    case 3: return "CarryOut" + t + " HeadShot";
    case 4: return "Kill " + t + " snipers";
    case 5: return laterHalf(n) ? "Use M4 to complete " + t + " KillTheEnemy" : "Completed with ShotGun " + t + "KillTheEnemy";
    case 6: return laterHalf(n) ? "Completed with M9" + t + " KillTheEnemy" : "Completed with AK-47 " + t + " KillTheEnemy";
    case 7: return laterHalf(n) ? "Completed with FNP-90" + t + " KillTheEnemy" : "Use MP5 to complete" + t + " KillTheEnemy";
    default: return "Range shooting " + t + kOpen + "Meter" + kClose;
  }
}

// Mission quests ignore the target and divide the kills stored for the mission by its stored enemy
// count; minute quests use play time; the others read their counter. Only mission quests stop at
// 100, so a counter quest may give 120, which still reads as ready and sorts higher.
std::optional<int> Quest::computeProgress(int n, int target) {
  if (isMissionQuest(n)) {
    int m = missionOf(n);
    int64_t enemies = ProfileStore::getInt(keys::TotalEnemyInMission(m), 0);
    if (enemies <= 0) return std::nullopt;  // never started: the stored progress stays
    int64_t kills = ProfileStore::getInt(keys::TotalEnemiesKillInMission(m), 0);
    return std::clamp(percentOf(kills, enemies), 0, 100);
  }
  if (kindOf(n) == 1) {
    double seconds = ProfileStore::getFloat(keys::TotalTimePlayed, 0);
    if (!(seconds > 0) || target <= 0) return 0;
    // Only whole minutes count: 3599 seconds are 59 minutes, which against a target of 60 gives
    // 98.
    double minutes = std::floor(seconds / 60.0);
    double p = std::trunc(minutes * 100.0 / target);
    // Limited while still a double, since converting a double beyond the int range is undefined.
    return static_cast<int>(std::min<double>(p, std::numeric_limits<int>::max()));
  }
  return percentOf(ProfileStore::getInt(counterKey(n), 0), target);
}

// Works on the stored percentage, not on the counters, so progress made since the last
// updateProgress does not show here.
bool Quest::isReady(int n) {
  return ProfileStore::getInt(keys::TaskCompleted(n), 0) == 0 && ProfileStore::getInt(keys::TempPercentage(n), 0) > 99;
}

bool Quest::claim(int n, int reward) {
  if (n < 0 || n >= kQuestCount) {
    eng::Log::warning("Quest: no quest number " + std::to_string(n) + " to claim");
    return false;
  }
  if (!isReady(n)) {
    eng::Log::info("Quest: quest " + std::to_string(n) + " is not ready to claim (or claimed already)");
    return false;
  }
  // isReady refuses a quest with this mark, so a second claim pays nothing. The negative progress
  // also sends the quest to the end of the sorted list.
  ProfileStore::setInt(keys::TaskCompleted(n), 1);
  ProfileStore::setInt(keys::TempPercentage(n), kClaimedProgress);
  // addMedal adds to the live copy and writes it over the stored balance, so the copy is refreshed
  // first; a stale one would wipe out stored medals.
  Balance::loadDollerAndMedal();
  Balance::addMedal(std::max(0, reward));
  PlayerPref::TotalQuest = std::max(0, PlayerPref::TotalQuest - 1);
  return true;
}

// ---- start-up -------------------------------------------------------------------------------

void Quest::awake() {
  startUp();
}

void Quest::loadArrays() {
  if (arraysLoaded_) return;
  // Set before loading, so a catalogue that fails is reported once and not tried again; the arrays
  // already on the component then stay in use.
  arraysLoaded_ = true;
  if (!catalogue.empty()) {
    QuestCatalogue cat;
    std::vector<eng::ContentError> errors;
    if (loadCatalogue(catalogue, cat, errors)) {
      Target = std::move(cat.Target);
      medal = std::move(cat.medal);
    } else {
      for (auto& e : errors) eng::Log::error(e.text());
    }
  }
  // Short arrays (bad content) read as target and reward 0 rather than past their end.
  Target.resize(kQuestCount, 0);
  medal.resize(kQuestCount, 0);
}

// The order matters: the texts and the progress need the loaded targets, and countReady reads the
// percentages that updateProgress stores.
void Quest::startUp() {
  loadArrays();
  buildTexts();
  updateProgress();
  countReady();
}

void Quest::buildTexts() {
  QuestTask.clear();
  for (int n = 0; n < kQuestCount; ++n) QuestTask.push_back(taskText(n, Target[n]));
}

void Quest::updateProgress() {
  for (int n = 0; n < kQuestCount; ++n) {
    // A claimed quest keeps its negative marker; recomputing would overwrite it with a percentage.
    if (ProfileStore::getInt(keys::TaskCompleted(n), 0) != 0) continue;
    if (std::optional<int> p = computeProgress(n, Target[n])) ProfileStore::setInt(keys::TempPercentage(n), *p);
  }
}

// The next quest number is the count of rows accepted so far, so a child is taken only when it
// bears the next expected name. If "quest1 (3)" follows "quest1 (1)", it is compared with "quest1
// (2)" and dropped. Children with unrelated names are passed over without a warning.
std::vector<std::pair<int, eng::Object*>> Quest::rows() const {
  std::vector<std::pair<int, eng::Object*>> out;
  bool warned = false;
  for (eng::Transform* t : transform().children()) {
    eng::Object& child = t->gameObject();
    int n = static_cast<int>(out.size());
    if (n < kQuestCount && child.name() == rowName(n)) {
      out.emplace_back(n, &child);
    } else if (!warned && child.name().rfind("quest1 (", 0) == 0) {
      warned = true;
      eng::Log::warning("Quest: row '" + child.name() + "' stands where '" + rowName(n) +
                        "' belongs; it and every later row are left out");
    }
  }
  return out;
}

void Quest::countReady() {
  totalquest = 0;
  PlayerPref::TotalQuest = 0;
  for (auto& [n, row] : rows()) {
    (void)row;
    if (isReady(n)) ++PlayerPref::TotalQuest;
    ++totalquest;
  }
  showCount();
}

void Quest::showCount() {
  setText(TextTotalQuest.get(), eng::fmt::pad2(PlayerPref::TotalQuest));
  eng::RunReport::set("quests.ready", PlayerPref::TotalQuest);
}

// ---- the list -------------------------------------------------------------------------------

void Quest::resetQuest() {
  // Reads the stored progress without recomputing it. The row objects go into quest in scene order
  // and stay so; only items is sorted, so afterwards index j pairs the j-th quest by progress with
  // the j-th row.
  loadArrays();
  items.clear();
  quest.clear();
  totalquest = 0;
  for (auto& [n, row] : rows()) {
    bool claimed = ProfileStore::getInt(keys::TaskCompleted(n), 0) != 0;
    int progress = claimed ? kClaimedProgress : ProfileStore::getInt(keys::TempPercentage(n), 0);
    quest.emplace_back(row);
    items.push_back({n, progress, medal[n], QuestTask.size() > static_cast<size_t>(n) ? QuestTask[n] : ""});
    ++totalquest;
  }
  // Claimable quests come first and claimed ones, being negative, last; the stable sort leaves
  // equal percentages in quest order.
  std::stable_sort(items.begin(), items.end(),
                   [](const QuestItem& a, const QuestItem& b) { return a.Percentage > b.Percentage; });
  LogItems("");
  showCount();
  // The list as shown, row by row: quest number and progress ("3:120 1:96 ... 0:-10").
  std::string shown;
  for (const QuestItem& it : items)
    shown += (shown.empty() ? "" : " ") + std::to_string(it.No) + ":" + std::to_string(it.Percentage);
  eng::RunReport::set("quests.rows", shown);
}

void Quest::LogItems(std::string) {
  for (size_t j = 0; j < items.size() && j < quest.size(); ++j) {
    eng::Object* row = quest[j].get();
    if (!row) continue;
    const QuestItem& q = items[j];
    // Rows are reused for other quests after each sort, so the look of an unfinished quest is
    // restored first; otherwise a "Completed" mark from an earlier pass would stay.
    for (const char* on : {"slider_percentage", "Txt_percent", "Text_medal"}) setActiveChild(*row, on, true);
    for (const char* off : {"Completed", "GOOD", "Claim"}) setActiveChild(*row, off, false);
    setText(childNamed(*row, "Txt_percent"), std::to_string(q.Percentage) + "%");
    setText(childNamed(*row, "Text_medal"), "+" + std::to_string(q.medal));
    // After sorting, the row's name no longer tells which quest it shows, so the claim control
    // carries the number and the reward itself.
    if (eng::Object* claimControl = childNamed(*row, "Claim")) {
      carry(childNamed(*claimControl, "No"), q.No);
      carry(childNamed(*claimControl, "Price"), q.medal);
    }
    if (eng::Object* bar = childNamed(*row, "slider_percentage"))
      if (auto* s = bar->getComponent<eng::UISlider>()) s->setValue(static_cast<float>(q.Percentage));
    setText(childNamed(*row, "Task"), q.Task);
    // Below 0 is claimed, 100 and above can be claimed, and 0 to 99 keeps the bar set up above.
    if (q.Percentage < 0) {
      setActiveChild(*row, "slider_percentage", false);
      setActiveChild(*row, "Txt_percent", false);
      setActiveChild(*row, "Completed", true);
      setActiveChild(*row, "GOOD", true);
      setActiveChild(*row, "Text_medal", false);
    } else if (q.Percentage >= 100) {
      setActiveChild(*row, "slider_percentage", false);
      setActiveChild(*row, "Txt_percent", false);
      setActiveChild(*row, "Claim", true);
    }
  }
}

// ---- content --------------------------------------------------------------------------------

bool Quest::loadCatalogue(std::string_view file, QuestCatalogue& out, std::vector<eng::ContentError>& errors) {
  // Filled locally and moved to out only when every check passes, so a bad file leaves out
  // untouched. Once the record has loaded, the checks run on after a failure and report all their
  // findings together.
  QuestCatalogue cat;
  if (!eng::Content::instance().loadRecord(file, cat, errors)) return false;
  bool ok = true;
  auto complain = [&](const std::string& field, const std::string& message) {
    errors.push_back({std::string(file), "", "QuestCatalogue", field, message});
    ok = false;
  };
  if (cat.Target.size() != kQuestCount)
    complain("Target", "needs 100 targets, has " + std::to_string(cat.Target.size()));
  if (cat.medal.size() != kQuestCount)
    complain("medal", "needs 100 rewards, has " + std::to_string(cat.medal.size()));
  for (size_t n = 0; n < cat.Target.size(); ++n) {
    int n0 = static_cast<int>(n);
    // Mission quests may have a target of 0, since computeProgress does not use theirs; a negative
    // target is refused for every quest.
    if (cat.Target[n] < 0 || (!isMissionQuest(n0) && cat.Target[n] < 1))
      complain("Target[" + std::to_string(n) + "]", "quest " + std::to_string(n) + " (\"" +
                   taskText(n0, cat.Target[n]) + "\") needs a target of at least 1, has " +
                   std::to_string(cat.Target[n]));
  }
  for (size_t n = 0; n < cat.medal.size(); ++n)
    if (cat.medal[n] < 0) complain("medal[" + std::to_string(n) + "]", "a reward cannot be negative");
  if (ok) out = std::move(cat);
  return ok;
}

// Finds objects with a Quest component in the scene file and holds their children to the naming
// order that rows() expects, so a list that would lose rows at run time shows up as a content
// error.
void Quest::checkRows(std::string_view sceneFile, std::vector<eng::ContentError>& errors) {
  std::string path;
  if (!eng::Content::instance().resolve(sceneFile, path)) return;
  std::ifstream in(path);
  if (!in) return;  // a scene not written yet has no rows to check
  nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
  if (scene.is_discarded()) return;  // the scene check reports the syntax
  // Holds the nodes still to visit, each with its parent's path for the messages. The pointers
  // lead into scene, which must stay unchanged during the walk.
  std::vector<std::pair<const nlohmann::json*, std::string>> stack;
  if (scene.contains("objects"))
    for (const auto& o : scene["objects"]) stack.emplace_back(&o, "");
  while (!stack.empty()) {
    auto [node, parent] = stack.back();
    stack.pop_back();
    if (!node->is_object()) continue;
    std::string self = parent + "/" + node->value("name", std::string("?"));
    bool hasQuest = false;
    if (node->contains("components"))
      for (const auto& c : (*node)["components"]) hasQuest |= c.is_object() && c.value("type", "") == "Quest";
    const nlohmann::json empty = nlohmann::json::array();
    // Both choices are existing objects, so this binds without a copy; pointers to a temporary
    // copy's elements would dangle once pushed on the stack.
    const nlohmann::json& children = node->contains("children") ? (*node)["children"] : empty;
    if (hasQuest) {
      int expected = 0;
      bool broken = false;
      for (const auto& child : children) {
        std::string name = child.is_object() ? child.value("name", std::string()) : std::string();
        if (name.rfind("quest1 (", 0) != 0) continue;
        if (expected >= kQuestCount || name != rowName(expected)) {
          errors.push_back({std::string(sceneFile), self + "/" + name, "Quest", "children",
                            expected >= kQuestCount ? "more than 100 quest rows"
                                                    : "row out of order: expected '" + rowName(expected) + "'"});
          // One misplaced row throws out the numbering of those after it, so the check stops at
          // the first and skips the count error below.
          broken = true;
          break;
        }
        ++expected;
      }
      if (expected < kQuestCount && !broken)
        errors.push_back({std::string(sceneFile), self, "Quest", "children",
                          "needs the rows 'quest1 (1)' to 'quest1 (100)' in order; found " +
                              std::to_string(expected)});
    }
    for (const auto& child : children) stack.emplace_back(&child, self);
  }
}

void Quest::registerContentCheck() {
  eng::Content::instance().registerDataFile(kDefaultFile, [](std::vector<eng::ContentError>& errors) {
    // Loaded only for the errors it yields; the record is dropped when the check ends.
    QuestCatalogue cat;
    loadCatalogue(kDefaultFile, cat, errors);
    checkRows("scenes/menu.json", errors);
  });
}
