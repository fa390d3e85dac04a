// One call puts back every process-wide value the game and the engine keep between runs, so that
// no fixture has to remember them one by one.
#include <gtest/gtest.h>

#include "mission/LevelZombieInfo.h"
#include "platform/core/Content.h"
#include "platform/core/RunReport.h"
#include "platform/core/StateReset.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/host/Network.h"
#include "platform/store/ProfileStore.h"
#include "profile/PlayerPref.h"

// Changes values in the preferences, profile store, run report, network, clock, content root and
// world, then checks that one resetProcessState() puts each back. The first reset gives a known
// start whatever ran before in the same process.
TEST(ProcessState, OneResetPutsBackEveryProcessWideValue) {
  eng::resetProcessState();
  // Read after the first reset, so it is the machine's own answer. The override is then set to its
  // opposite, so one that survived the reset shows whether the machine is online or not.
  const bool online = eng::Network::reachable();
  PlayerPref::MissionNo = 9;
  PlayerPref::TotalDoller = 12345;
  LevelZombieInfo::skipIntro = true;
  eng::ProfileStore::setInt("TotalMedal", 3);
  eng::RunReport::set("kills", 4);
  eng::Network::setOverride(!online);
  eng::Time::setTimeScale(0.25f);
  eng::Content::instance().setRoot("/elsewhere");
  eng::World::instance().createEmpty("Left Over");

  eng::resetProcessState();
  EXPECT_EQ(PlayerPref::MissionNo, 1);
  EXPECT_EQ(PlayerPref::TotalDoller, 0);
  EXPECT_FALSE(LevelZombieInfo::skipIntro);
  EXPECT_FALSE(eng::ProfileStore::hasKey("TotalMedal"));
  EXPECT_TRUE(eng::RunReport::fields().empty());
  EXPECT_EQ(eng::Network::reachable(), online);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_EQ(eng::Content::instance().root(), eng::Content::defaultRoot());
  EXPECT_EQ(eng::World::instance().find("Left Over", true), nullptr);
}
