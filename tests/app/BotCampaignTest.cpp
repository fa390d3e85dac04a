// The campaign's bookkeeping: missions in order, a lost mission retried up to three tries, the
// stop reasons, the rewards of every try summed, and a run that ends inside a mission.
#include <gtest/gtest.h>

#include <set>

#include "app/BotCampaign.h"
#include "platform/core/RunReport.h"
#include "platform/core/StateReset.h"

namespace {

// One mission played to its result panel, as the mission controller reports it.
void play(int cards, const std::string& outcome, int kills, int reward) {
  ASSERT_GT(torvane::campaignNextMission(cards), 0);
  eng::RunReport::set("outcome", outcome);
  eng::RunReport::set("kills", kills);
  eng::RunReport::set("clock", 12.345);
  eng::RunReport::set("reward", reward);
  torvane::campaignMissionEnded();
}

struct CampaignTest : ::testing::Test {
  void SetUp() override { eng::resetProcessState(); }
  void TearDown() override { eng::resetProcessState(); }
};

}  // namespace

TEST_F(CampaignTest, PlaysInOrderRetriesAndStopsAfterThreeLosses) {
  struct Case {
    const char* name;
    int limit;
    std::vector<std::string> outcomes;  // the results the missions get, try after try
    std::vector<int> missions, tries;   // the report's missions and their tries
    std::string stopped;
  };
  const Case cases[] = {
      {"all won", 2, {"completed", "completed"}, {1, 2}, {1, 1}, "2 missions completed"},
      {"won on the third try", 2, {"game_over", "game_over", "completed", "completed"}, {1, 2}, {3, 1},
       "2 missions completed"},
      {"lost three times", 0, {"completed", "game_over", "game_over", "game_over"}, {1, 2}, {1, 3},
       "mission 2 lost 3 times"},
      {"no limit: every card", 0, {"completed", "completed", "completed"}, {1, 2, 3}, {1, 1, 1},
       "3 missions completed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    torvane::startCampaign(c.limit);
    for (const std::string& o : c.outcomes) play(3, o, 5, 22);
    EXPECT_EQ(torvane::campaignNextMission(3), 0);
    EXPECT_TRUE(torvane::campaignOver());
    const nlohmann::json r = torvane::campaignReport();
    ASSERT_EQ(r["missions"].size(), c.missions.size());
    for (size_t i = 0; i < c.missions.size(); ++i) {
      EXPECT_EQ(r["missions"][i]["mission"], c.missions[i]);
      EXPECT_EQ(r["missions"][i]["tries"], c.tries[i]);
      EXPECT_EQ(r["missions"][i]["reward"], 22 * c.tries[i]);  // a lost try pays too
    }
    EXPECT_EQ(r["stopped"], c.stopped);
  }
}

TEST_F(CampaignTest, ReportsTheMissionTheRunEndedIn) {
  torvane::startCampaign(0);
  play(5, "completed", 10, 32);
  play(5, "game_over", 3, 18);  // the first try of mission 2 is lost, the second never ends
  ASSERT_EQ(torvane::campaignNextMission(5), 2);
  eng::RunReport::set("bot.status", std::string("stuck"));
  eng::RunReport::set("kills", 4);
  torvane::campaignPurchase("upgrade", "SNIPER", 100, "cash");
  const nlohmann::json r = torvane::campaignReport();
  ASSERT_EQ(r["missions"].size(), 2u);
  EXPECT_EQ(r["missions"][1]["outcome"], "stuck");
  EXPECT_EQ(r["missions"][1]["kills"], 4);
  EXPECT_EQ(r["missions"][1]["tries"], 2);
  EXPECT_EQ(r["completed"], 1);
  EXPECT_EQ(r["stopped"], "the bot got stuck in mission 2");
  EXPECT_EQ(r["purchases"][0]["after_mission"], 1);
}

TEST_F(CampaignTest, ALockedCardEndsTheCampaign) {
  torvane::startCampaign(0);
  ASSERT_EQ(torvane::campaignNextMission(4), 1);
  torvane::campaignBlocked(1);
  EXPECT_TRUE(torvane::campaignOver());
  EXPECT_EQ(torvane::campaignNextMission(4), 0);
  const nlohmann::json r = torvane::campaignReport();
  EXPECT_EQ(r["stopped"], "the card of mission 1 is locked");
  EXPECT_TRUE(r["missions"].empty());
}

// While a weapon for cash is left to buy the bot saves, allowing itself one upgrade per weapon it
// bought; with every weapon bought it upgrades whenever it can pay.
TEST_F(CampaignTest, UpgradesOnlyWhatSavingAllows) {
  torvane::startCampaign(0);
  EXPECT_FALSE(torvane::campaignWantsUpgrade(true));
  EXPECT_TRUE(torvane::campaignWantsUpgrade(false));
  torvane::campaignPurchase("buy", "SHOTGUN", 150, "cash");
  EXPECT_TRUE(torvane::campaignWantsUpgrade(true));
  torvane::campaignPurchase("upgrade", "SNIPER", 100, "cash");
  EXPECT_FALSE(torvane::campaignWantsUpgrade(true));
  EXPECT_TRUE(torvane::campaignWantsUpgrade(false));
}

// A try the bot gives up on (stuck, or out of clock) is a lost try like a game over: retried, paid
// nothing, and the third loss ends the campaign.
TEST_F(CampaignTest, AStuckOrTimedOutTryIsALostTry) {
  struct Case {
    const char* name;
    std::string botStatus, introState;
    double clock;
    const char* abandon;  // what the campaign says of the try
  };
  const Case cases[] = {
      {"playing", "playing", "play", 100, ""},
      {"stuck", "stuck", "play", 100, "stuck"},
      {"out of clock", "playing", "play", 901, "running"},
      {"the last try's clock before play begins", "idle", "briefing", 901, ""},
  };
  torvane::startCampaign(0);
  ASSERT_EQ(torvane::campaignNextMission(3), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::RunReport::set("intro.state", c.introState);
    eng::RunReport::set("clock", c.clock);
    EXPECT_EQ(torvane::campaignTryToAbandon(c.botStatus), c.abandon);
  }
  eng::RunReport::set("kills", 4);
  eng::RunReport::set("reward", 20);  // the last result panel's, not this try's
  torvane::campaignTryAbandoned("stuck");
  EXPECT_EQ(torvane::campaignTryToAbandon("stuck"), "");  // between tries
  ASSERT_EQ(torvane::campaignNextMission(3), 1);
  torvane::campaignTryAbandoned("running");
  ASSERT_EQ(torvane::campaignNextMission(3), 1);
  torvane::campaignTryAbandoned("stuck");
  EXPECT_TRUE(torvane::campaignOver());
  const nlohmann::json r = torvane::campaignReport();
  ASSERT_EQ(r["missions"].size(), 1u);
  EXPECT_EQ(r["missions"][0]["tries"], 3);
  EXPECT_EQ(r["missions"][0]["outcome"], "stuck");
  EXPECT_EQ(r["missions"][0]["kills"], 4);
  EXPECT_EQ(r["missions"][0]["reward"], 0);
  EXPECT_EQ(r["stopped"], "mission 1 lost 3 times");
}

// Each try has a seed of its own, the same for the same run seed, mission and try.
TEST_F(CampaignTest, EveryTryHasItsOwnReproducibleSeed) {
  auto seeds = [](uint64_t runSeed) {
    torvane::startCampaign(0, runSeed);
    play(3, "game_over", 1, 14);
    play(3, "completed", 10, 32);
    play(3, "completed", 12, 36);
    const nlohmann::json r = torvane::campaignReport();
    std::vector<uint64_t> all;
    for (const auto& m : r["missions"])
      for (const auto& s : m["seeds"]) all.push_back(s.get<uint64_t>());
    return all;
  };
  const std::vector<uint64_t> a = seeds(1), b = seeds(1), other = seeds(2);
  ASSERT_EQ(a.size(), 3u);  // mission 1 twice, then mission 2
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::set<uint64_t>(a.begin(), a.end()).size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NE(a[i], other[i]);
    EXPECT_GT(a[i], 0u);
    EXPECT_LE(a[i], 0xFFFFFFFFu);
  }
  EXPECT_EQ(torvane::campaignTrySeed(), 0u);  // between tries
}
