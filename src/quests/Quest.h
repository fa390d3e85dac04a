#pragma once
// The quest catalogue of the menu's quest panel: one hundred quests, each pushing one lifetime
// counter of the profile up to a target for a reward in medals. At start-up the component builds
// the task texts, recomputes the progress of every unclaimed quest from the stored counters and
// counts the quests ready to claim; resetQuest fills the panel's rows, sorted by progress.
//
// Quest n = 10 k + c: the kind c (0..9) picks the counter, the decade k the step of the curve.
// Progress is stored in percent under "Temp_percentage =" n; a claimed quest ("TaskCompleted" n
// = 1) stores -10 and is never recomputed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Content.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

struct QuestItem {
  int No = 0;          // quest number n
  int Percentage = 0;  // progress; negative: claimed
  int medal = 0;       // reward
  std::string Task;    // task text
};

// Targets and rewards of the hundred quests (content).
struct QuestCatalogue {
  std::vector<int> Target;
  std::vector<int> medal;
  static void describe(eng::RecordBuilder<QuestCatalogue>& b);
};

class Quest : public eng::Component {
  TORVANE_COMPONENT(Quest, eng::Component)

 public:
  static constexpr int kQuestCount = 100;
  static constexpr int kClaimedProgress = -10;
  static constexpr const char* kDefaultFile = "catalogues/quests.json";

  std::string catalogue = kDefaultFile;
  std::vector<int> Target, medal;
  std::vector<std::string> QuestTask;
  std::vector<QuestItem> items;
  std::vector<eng::Ref<eng::Object>> quest;
  int totalquest = 0;
  eng::Ref<eng::Object> TextTotalQuest;

  static void describe(eng::ClassBuilder<Quest>& c);
  void awake() override;

  // Texts, progress and the ready count (start-up; also by name for a menu that starts it later).
  void startUp();
  void resetQuest();
  void LogItems(std::string title);

  // ---- the rules, without a scene ----
  // Task text of quest n with target T.
  static std::string taskText(int n, int target);
  // Progress of quest n from the stored counters; none when a mission quest's mission has never
  // been started (its stored progress stays).
  static std::optional<int> computeProgress(int n, int target);
  // Whether quest n waits for its claim.
  static bool isReady(int n);
  // Claims quest n: only a valid, ready, unclaimed quest, once. Marks it claimed, pays `reward`
  // medals (PlayerPref and store), lowers PlayerPref::TotalQuest. False (nothing changes) otherwise.
  static bool claim(int n, int reward);
  // Name of the row of quest n: "quest1 (" n + 1 ")".
  static std::string rowName(int n);

  // Loads and validates a catalogue: exactly 100 targets and rewards, none negative, and a target
  // of at least 1 for every quest that counts toward one.
  static bool loadCatalogue(std::string_view file, QuestCatalogue& out, std::vector<eng::ContentError>& errors);
  // check-content: the catalogue, and the rows of every Quest list in the scene files (rows
  // "quest1 (1)" .. "quest1 (100)" in that order).
  static void registerContentCheck();
  static void checkRows(std::string_view sceneFile, std::vector<eng::ContentError>& errors);

 private:
  void loadArrays();
  void buildTexts();
  void updateProgress();
  void countReady();
  void showCount();
  // The rows among the children, in order, as the count and the list walk them.
  std::vector<std::pair<int, eng::Object*>> rows() const;
  bool arraysLoaded_ = false;
};
