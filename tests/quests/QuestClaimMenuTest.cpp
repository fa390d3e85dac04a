// A claim from the real menu scene's quest panel: the medal label counts up while the balance is
// stored at once, and the ready count drops.
#include <gtest/gtest.h>

#include "menu/MenuSceneFixture.h"
#include "platform/core/World.h"
#include "platform/store/ProfileStore.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"
#include "quests/Quest.h"

using eng::ProfileStore;

namespace menutest {
namespace {

TEST_F(MenuScene, AQuestClaimCountsTheMedalLabelUpStoresAtOnceAndLowersTheCount) {
  ProfileStore::setInt(keys::TotalMedal, 40);
  ProfileStore::setInt(keys::TotalHeadShot, 5);  // quest 3 (5 headshots) ready, nothing else
  load();
  EXPECT_EQ(label("/Menu_main/MainMenu/Quests/Badge/TextTotalQuest"), "01");
  auto* quests = eng::World::instance().findObjectOfType<Quest>(true);
  ASSERT_NE(quests, nullptr);
  quests->medal[3] = 15;
  ASSERT_TRUE(click("/Menu_main/MainMenu/Quests"));
  run(0.5f);
  const std::string claim = "/Menu_main/Quest/QuestList/quest1 (1)/Claim";
  ASSERT_TRUE(shown(claim));
  ASSERT_TRUE(click(claim));
  EXPECT_EQ(ProfileStore::getInt(keys::TotalMedal), 55);
  EXPECT_EQ(ProfileStore::getInt(keys::TaskCompleted(3)), 1);
  run(0.4f);
  int midway = std::stoi(label("/Menu_main/Quest/Balances/Medal/TxtMedal"));
  EXPECT_GT(midway, 40);
  EXPECT_LT(midway, 55);
  run(0.5f);
  EXPECT_EQ(label("/Menu_main/Quest/Balances/Medal/TxtMedal"), "55");
  EXPECT_EQ(label("/Menu_main/MainMenu/Quests/Badge/TextTotalQuest"), "00");
  EXPECT_FALSE(shown(claim));  // the rebuilt list has no ready quest left
  EXPECT_TRUE(shown("/Menu_main/Quest/QuestList/quest1 (1)/Txt_percent"));
}

}  // namespace
}  // namespace menutest
