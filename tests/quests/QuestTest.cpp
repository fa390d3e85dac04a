// The quest catalogue: task texts, progress from the stored counters, the ready count, the sorted
// rows and claims.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/core/StateReset.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"
#include "quests/Quest.h"
#include "quests/QuestClaim.h"
#include "quests/QuestPages.h"

using eng::ProfileStore;

namespace {

int stored(int n) { return ProfileStore::getInt(keys::TempPercentage(n), 0); }

// A quest list with `rows` rows of the panel's shape and the content catalogue's arrays replaced by
// a flat target of 10 and reward n + 1, unless a test sets its own.
class QuestList : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::resetProcessState();  // the profile store in memory, the game's values at their start
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(TORVANE_SOURCE_DIR) + "/content";
    engine_ = std::make_unique<eng::Engine>(cfg);
  }
  void TearDown() override {
    engine_.reset();
    eng::resetProcessState();
  }
  // Builds the list (inactive, so that nothing starts) with its rows; start() then wakes it.
  Quest& build(int rows) {
    eng::World& w = eng::World::instance();
    list_ = w.createEmpty("QuestList");
    list_->setActive(false);
    auto* q = list_->addComponent<Quest>();
    q->catalogue.clear();
    q->Target.assign(Quest::kQuestCount, 10);
    for (int n = 0; n < Quest::kQuestCount; ++n) q->medal.push_back(n + 1);
    label_ = w.createEmpty("TextTotalQuest");
    label_->addComponent<eng::UIText>();
    q->TextTotalQuest = label_;
    for (int n = 0; n < rows; ++n) {
      eng::Object* row = w.createEmpty(Quest::rowName(n), &list_->transform());
      for (const char* part : {"Task", "Txt_percent", "Text_medal"})
        w.createEmpty(part, &row->transform())->addComponent<eng::UIText>();
      auto* bar = w.createEmpty("slider_percentage", &row->transform())->addComponent<eng::UISlider>();
      bar->maxValue = 100;
      w.createEmpty("Completed", &row->transform());
      w.createEmpty("GOOD", &row->transform());
      eng::Object* claim = w.createEmpty("Claim", &row->transform());
      w.createEmpty("No", &claim->transform())->addComponent<eng::UISlider>();  // 0..1 as a slider starts
      w.createEmpty("Price", &claim->transform())->addComponent<eng::UISlider>();
    }
    return *q;
  }
  Quest& start(Quest& q) {
    list_->setActive(true);  // awake: texts, progress, count
    return q;
  }
  eng::Object* row(int position) { return &list_->transform().children()[position]->gameObject(); }
  std::string text(eng::Object* o, const char* child) {
    return o->transform().find(child)->gameObject().getComponent<eng::UIText>()->text;
  }
  bool shown(eng::Object* o, const char* child) { return o->transform().find(child)->gameObject().activeSelf(); }
  float slider(eng::Object* o, const char* path) {
    return o->transform().find(path)->gameObject().getComponent<eng::UISlider>()->value;
  }
  std::string countLabel() { return label_->getComponent<eng::UIText>()->text; }

  std::unique_ptr<eng::Engine> engine_;
  eng::Object* list_ = nullptr;
  eng::Object* label_ = nullptr;
};

TEST(QuestTexts, ExactlyAsTheGameWritesThem) {
  const std::string open = "\xEF\xBC\x88", close = "\xEF\xBC\x89";
  struct Case {
    int n, target;
    std::string text;
  } cases[] = {
      {0, 25, "kill  25 zombies"},
      {1, 30, "Loyalty bonus  30" + open + "Minute" + close},
      {31, 60, "Loyalty bonus  60(Minute" + close},
      {62, 99, "Complete Mission 7"},
      {98, 0, "Complete Mission 20"},
      {3, 5, "CarryOut5 HeadShot"},
      {4, 5, "Kill 5 snipers"},
      {45, 7, "Completed with ShotGun 7KillTheEnemy"},
      {55, 7, "Use M4 to complete 7 KillTheEnemy"},
      {46, 7, "Completed with AK-47 7 KillTheEnemy"},
      {56, 7, "Completed with M97 KillTheEnemy"},
      {47, 7, "Use MP5 to complete7 KillTheEnemy"},
      {97, 7, "Completed with FNP-907 KillTheEnemy"},
      {9, 100, "Range shooting 100" + open + "Meter" + close},
  };
  for (const Case& c : cases) EXPECT_EQ(Quest::taskText(c.n, c.target), c.text) << c.n;
}

TEST(QuestProgress, FromTheStoredCounters) {
  ProfileStore::close();
  struct Case {
    int n, target;
    const char* key;
    double value;  // int counters unless the key is the float play time
    std::optional<int> progress;
  } cases[] = {
      {0, 50, "Total Enemies Kills In All Missions", 120, 240},  // past the target: not clamped
      {1, 30, "Total Time Played", 1799, 96},                     // 29 whole minutes
      {11, 0, "Total Time Played", 5000, 0},                      // a target of 0
      {10, 0, "Total Enemies Kills In All Missions", 5, 0},
      {3, 4, "Total HeadShot", 3, 75},
      {5, 5, "Total Enemies Kills By Weapon Shotgun", 5, 100},
      {55, 5, "Total Enemies Kills By Weapon M4", 1, 20},
      {96, 5, "Total Enemies Kills By Weapon M1911", 5, 100},
      {97, 10, "Total Enemies Kills By Weapon FNP", 1, 10},
      {9, 100, "Total Distance Shot", 37, 37},
      // counter x 100 beyond 32 bits: no wrap into the negative claimed marker
      {20, 5000, "Total Enemies Kills In All Missions", std::numeric_limits<int>::max(), 42949672},
      {30, 1, "Total Enemies Kills In All Missions", std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
      {40, 10, "Total Enemies Kills In All Missions", -50, 0},  // a damaged counter
  };
  for (const Case& c : cases) {
    ProfileStore::deleteAll();
    if (std::string(c.key) == "Total Time Played") ProfileStore::setFloat(c.key, static_cast<float>(c.value));
    else ProfileStore::setInt(c.key, static_cast<int>(c.value));
    EXPECT_EQ(Quest::computeProgress(c.n, c.target), c.progress) << c.n;
  }
  // Mission quests: kills against the mission's enemies, 0..100; a mission never started keeps
  // its stored progress.
  ProfileStore::deleteAll();
  EXPECT_EQ(Quest::computeProgress(62, 0), std::nullopt);
  ProfileStore::setInt(keys::TotalEnemyInMission(7), 20);
  ProfileStore::setInt(keys::TotalEnemiesKillInMission(7), 15);
  EXPECT_EQ(Quest::computeProgress(62, 0), 75);
  ProfileStore::setInt(keys::TotalEnemiesKillInMission(7), 45);
  EXPECT_EQ(Quest::computeProgress(62, 0), 100);
  ProfileStore::setInt(keys::TotalEnemyInMission(20), 10);
  ProfileStore::setInt(keys::TotalEnemiesKillInMission(20), 10);
  EXPECT_EQ(Quest::computeProgress(98, 0), 100);
}

TEST_F(QuestList, StartUpStoresProgressOfUnclaimedQuestsAndCountsTheListedReadyOnes) {
  ProfileStore::setInt(keys::TotalEnemiesKillsInAllMissions, 25);  // quests 0, 10, 20, ... at 250 %
  ProfileStore::setInt(keys::TotalHeadShot, 10);                    // quests 3, 13, ... at 100 %
  ProfileStore::setInt(keys::TaskCompleted(3), 1);                  // claimed: untouched
  ProfileStore::setInt(keys::TempPercentage(3), -10);
  ProfileStore::setInt(keys::TempPercentage(2), 40);  // mission 1 never started: stays
  Quest& q = start(build(5));
  EXPECT_EQ(stored(0), 250);
  EXPECT_EQ(stored(90), 250);  // stored for all 100, listed or not
  EXPECT_EQ(stored(3), -10);
  EXPECT_EQ(stored(13), 100);
  EXPECT_EQ(stored(2), 40);
  EXPECT_EQ(q.totalquest, 5);
  EXPECT_EQ(PlayerPref::TotalQuest, 1);  // quest 0 only: 3 is claimed, 10 and 13 have no row
  EXPECT_EQ(countLabel(), "01");
  EXPECT_EQ(q.QuestTask[0], "kill  10 zombies");
}

TEST_F(QuestList, RowsShowTheQuestsSortedWithTheClaimedLast) {
  ProfileStore::setFloat(keys::TotalTimePlayed, 1799);  // quest 1 at 29 whole minutes of 30
  ProfileStore::setInt(keys::TaskCompleted(0), 1);
  ProfileStore::setInt(keys::TempPercentage(0), 500);  // claimed shows as claimed, whatever is stored
  ProfileStore::setInt(keys::TotalHeadShot, 12);       // quest 3 ready at 120 %
  Quest& q = build(5);
  q.Target[1] = 30;
  start(q);
  q.resetQuest();
  // 3 (120 %), 1 (96 %), then 2 and 4 at 0 % in catalogue order, then the claimed 0.
  std::vector<int> order;
  for (const QuestItem& it : q.items) order.push_back(it.No);
  EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 4, 0}));
  eng::Object* ready = row(0);
  EXPECT_TRUE(shown(ready, "Claim"));
  EXPECT_FALSE(shown(ready, "slider_percentage"));
  EXPECT_EQ(slider(ready, "Claim/No"), 3);
  EXPECT_EQ(slider(ready, "Claim/Price"), 4);  // reward n + 1 survives the hidden slider
  eng::Object* progressing = row(1);
  EXPECT_EQ(text(progressing, "Txt_percent"), "96%");
  EXPECT_EQ(text(progressing, "Text_medal"), "+2");
  EXPECT_EQ(text(progressing, "Task"), "Loyalty bonus  30\xEF\xBC\x88Minute\xEF\xBC\x89");
  EXPECT_FLOAT_EQ(slider(progressing, "slider_percentage"), 96);
  EXPECT_FALSE(shown(progressing, "Claim"));
  eng::Object* claimed = row(4);
  EXPECT_TRUE(shown(claimed, "Completed"));
  EXPECT_TRUE(shown(claimed, "GOOD"));
  EXPECT_FALSE(shown(claimed, "Text_medal"));
  EXPECT_FALSE(shown(claimed, "Claim"));
}

TEST_F(QuestList, HiddenSlidersCarryEveryQuestNumberAndReward) {
  ProfileStore::setInt(keys::TotalHeadShot, 1000);  // ten quests ready, the rest at 0 %
  Quest& q = build(Quest::kQuestCount);
  q.medal[99] = 2500;
  start(q);
  q.resetQuest();
  int last = q.items.back().No;
  EXPECT_EQ(slider(row(Quest::kQuestCount - 1), "Claim/No"), last);
  for (int j = 0; j < Quest::kQuestCount; ++j)
    if (q.items[j].No == 99) EXPECT_EQ(slider(row(j), "Claim/Price"), 2500);
}

TEST_F(QuestList, AClaimPaysAReadyQuestOnceAndLowersTheCount) {
  ProfileStore::setInt(keys::TotalEnemiesKillsInAllMissions, 10);  // quest 0 ready
  ProfileStore::setInt(keys::TotalHeadShot, 20);                    // quest 3 ready
  ProfileStore::setInt(keys::TotalMedal, 40);
  ProfileStore::setInt(keys::TotalDoller, 70);
  Quest& q = start(build(5));
  ASSERT_EQ(PlayerPref::TotalQuest, 2);
  EXPECT_TRUE(Quest::claim(0, 15));
  EXPECT_EQ(ProfileStore::getInt(keys::TotalMedal), 55);
  EXPECT_EQ(PlayerPref::TotalMedal, 55);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 70);
  EXPECT_EQ(ProfileStore::getInt(keys::TaskCompleted(0)), 1);
  EXPECT_EQ(stored(0), -10);
  EXPECT_EQ(PlayerPref::TotalQuest, 1);
  // A second claim, a quest in progress and numbers outside the catalogue change nothing.
  for (int n : {0, 1, -1, 100}) EXPECT_FALSE(Quest::claim(n, 15)) << n;
  EXPECT_EQ(PlayerPref::TotalMedal, 55);
  EXPECT_EQ(PlayerPref::TotalQuest, 1);
  // The next start-up neither recomputes nor counts it.
  q.startUp();
  EXPECT_EQ(stored(0), -10);
  EXPECT_EQ(PlayerPref::TotalQuest, 1);
  EXPECT_EQ(countLabel(), "01");
}

TEST_F(QuestList, ARowOutOfOrderEndsTheList) {
  Quest& q = build(5);
  row(2)->setName("quest1 (9)");
  ProfileStore::setInt(keys::TotalHeadShot, 10);  // quest 3 ready, but its row is never reached
  start(q);
  EXPECT_EQ(q.totalquest, 2);
  EXPECT_EQ(PlayerPref::TotalQuest, 0);
}

TEST_F(QuestList, TheContentCatalogueHasAHundredValidQuestsAndTheCheckFindsBadOnes) {
  QuestCatalogue cat;
  std::vector<eng::ContentError> errors;
  ASSERT_TRUE(Quest::loadCatalogue(Quest::kDefaultFile, cat, errors));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(cat.Target.size(), 100u);
  EXPECT_EQ(cat.medal.size(), 100u);

  std::string dir = ::testing::TempDir() + "/questcontent";
  std::filesystem::create_directories(dir + "/scenes");
  std::filesystem::create_directories(dir + "/catalogues");
  std::ofstream(dir + "/catalogues/quests.json") << R"({"Target": [0, 5], "medal": [1, -2]})";
  std::string rows;
  for (int n : {0, 1, 3}) rows += std::string(n ? "," : "") + R"({"name": ")" + Quest::rowName(n) + R"("})";
  std::ofstream(dir + "/scenes/menu.json")
      << R"({"objects": [{"name": "Panel", "children": [{"name": "List", "components": [{"type": "Quest"}], "children": [)"
      << rows << "]}]}]}";
  eng::Content::instance().setRoot(dir);
  errors.clear();
  EXPECT_FALSE(Quest::loadCatalogue(Quest::kDefaultFile, cat, errors));
  Quest::checkRows("scenes/menu.json", errors);
  std::string all;
  for (auto& e : errors) all += e.text() + "\n";
  EXPECT_NE(all.find("needs 100 targets"), std::string::npos) << all;
  EXPECT_NE(all.find("Target[0]"), std::string::npos) << all;  // a counter quest with target 0
  EXPECT_NE(all.find("medal[1]"), std::string::npos) << all;
  EXPECT_NE(all.find("/Panel/List/quest1 (4): Quest.children: row out of order: expected 'quest1 (3)'"),
            std::string::npos)
      << all;
  eng::Content::instance().setRoot(std::string(TORVANE_SOURCE_DIR) + "/content");
}

}  // namespace

namespace {

// The panel's own rows (the content template), a page at a time, and the claim control they carry.
TEST_F(QuestList, TemplateRowsPageAndClaimThroughTheirControl) {
  ProfileStore::setInt(keys::TotalHeadShot, 10);  // quest 3 ready
  ProfileStore::setInt(keys::TotalMedal, 7);
  eng::World& w = eng::World::instance();
  list_ = w.createEmpty("QuestList");
  list_->setActive(false);
  auto* q = list_->addComponent<Quest>();
  q->catalogue.clear();
  q->Target.assign(Quest::kQuestCount, 10);
  q->medal.assign(Quest::kQuestCount, 6);
  auto* pages = list_->addComponent<QuestPages>();
  eng::TemplateRef row = eng::Content::instance().loadTemplate("@templates/quest_row");
  ASSERT_TRUE(row);
  for (int n = 0; n < 12; ++n) w.instantiate(row, &list_->transform())->setName(Quest::rowName(n));
  list_->setActive(true);
  q->resetQuest();
  EXPECT_EQ(pages->pageCount(), 2);
  EXPECT_TRUE(this->row(9)->activeSelf());
  EXPECT_FALSE(this->row(10)->activeSelf());
  pages->NextPage();
  pages->NextPage();  // stays on the last page
  EXPECT_EQ(pages->page(), 1);
  EXPECT_FALSE(this->row(0)->activeSelf());
  EXPECT_TRUE(this->row(11)->activeSelf());
  pages->FirstPage();

  eng::Object* claim = &this->row(0)->transform().find("Claim")->gameObject();
  ASSERT_TRUE(claim->activeSelf());  // quest 3 sorts first
  EXPECT_EQ(QuestClaim::carried(*claim, "No"), 3);
  EXPECT_EQ(QuestClaim::carried(*claim, "Price"), 6);
  claim->getComponent<QuestClaim>()->Claim();  // no menu here: the control claims itself
  EXPECT_EQ(ProfileStore::getInt(keys::TotalMedal), 13);
  EXPECT_EQ(ProfileStore::getInt(keys::TaskCompleted(3)), 1);
  EXPECT_FALSE(claim->activeSelf());          // the rebuilt list has no ready quest on top
  EXPECT_EQ(q->items.back().No, 3);           // the claimed quest sorts last
  EXPECT_TRUE(shown(this->row(11), "GOOD"));  // ... in the last row
}

}  // namespace
