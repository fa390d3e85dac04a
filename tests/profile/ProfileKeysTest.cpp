// Saved-key names, the counter and balance rules, and PlayerPref's initial values.
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/Log.h"
#include "platform/store/ProfileStore.h"
#include "platform/core/StateReset.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

using eng::ProfileStore;

namespace {

// Every case runs on the in-memory store.
class ProfileKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::resetProcessState(); }
  void TearDown() override { eng::resetProcessState(); }
};

TEST_F(ProfileKeysTest, ComputedKeysKeepTheirExactText) {
  struct Case {
    std::string key, expected;
  };
  const Case cases[] = {
      {keys::Star(0), "Star 0"},
      {keys::IsGunBuyed(1), "IsGunBuyed1"},
      {keys::upgrade(10), "upgrade10"},
      {keys::PlusRange(2), "PlusRange2"},
      {keys::PlusDamage(3), "PlusDamage3"},
      {keys::PlusAccuracy(4), "PlusAccuracy4"},
      {keys::Total("HeadShot"), "Total HeadShot"},
      {keys::Total("HeadShot"), std::string(keys::TotalHeadShot)},
      {keys::TotalEnemiesKillsByWeapon("AK47"), "Total Enemies Kills By Weapon AK47"},
      // Mission 12: the best-kill key has no blank before the number, the enemy-count key has one.
      {keys::TotalEnemiesKillInMission(12), "Total Enemies Kill In Mission12"},
      {keys::TotalEnemyInMission(12), "Total Enemy In Mission 12"},
      {keys::TaskCompleted(7), "TaskCompleted7"},
      {keys::TempPercentage(7), "Temp_percentage =7"},
      {keys::TempPercentage(0), "Temp_percentage =0"},
      {keys::TotalEnemyInMission(-3), "Total Enemy In Mission 0"},  // caller fault, logged
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

TEST_F(ProfileKeysTest, CountersReadAddWriteTheStoredValue) {
  std::string ak = keys::TotalEnemiesKillsByWeapon("AK47");
  EXPECT_EQ(keys::addToCounter(ak, 1), 1);
  EXPECT_EQ(keys::addToCounter(ak, 1), 2);
  EXPECT_EQ(ProfileStore::getInt("Total Enemies Kills By Weapon AK47"), 2);
  // A weapon no quest reads still gets a counter of its own.
  keys::addToCounter(keys::TotalEnemiesKillsByWeapon("Knife"), 1);
  EXPECT_EQ(ProfileStore::getInt("Total Enemies Kills By Weapon Knife"), 1);
  EXPECT_EQ(ProfileStore::getInt(ak), 2);
  // Another scene changed the stored total: the next update builds on it, not on a cached copy.
  ProfileStore::setInt(ak, 40);
  EXPECT_EQ(keys::addToCounter(ak, 1), 41);
  ProfileStore::setInt(ak, INT_MAX - 1);
  EXPECT_EQ(keys::addToCounter(ak, 5), INT_MAX);

  EXPECT_FLOAT_EQ(keys::addToFloatCounter(keys::TotalTimePlayed, 90.5f), 90.5f);
  EXPECT_FLOAT_EQ(keys::addToFloatCounter(keys::TotalTimePlayed, 30.25f), 120.75f);
  EXPECT_FLOAT_EQ(ProfileStore::getFloat("Total Time Played"), 120.75f);
}

TEST_F(ProfileKeysTest, BalanceChangesUpdateCopyAndStoreTogether) {
  ProfileStore::setInt(keys::TotalDoller, 80);
  ProfileStore::setInt(keys::TotalGarnade, 2);
  ProfileStore::setInt(keys::TotalArmor, 1);
  ProfileStore::setInt(keys::TotalMedal, 5);
  Balance::loadAll();
  EXPECT_EQ(PlayerPref::TotalDoller, 80);
  EXPECT_EQ(PlayerPref::TotalGrenade, 2);
  EXPECT_EQ(PlayerPref::TotalArmor, 1);
  EXPECT_EQ(PlayerPref::TotalMedal, 5);

  EXPECT_EQ(Balance::addDoller(2 * 7 + 12), 106);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 106);
  EXPECT_EQ(Balance::addMedal(30), 35);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalMedal), 35);
  EXPECT_EQ(Balance::addArmor(-1), 0);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalArmor), 0);
  // Never below zero: the third throw of two grenades leaves 0 in both places.
  Balance::addGrenade(-1);
  Balance::addGrenade(-1);
  EXPECT_EQ(Balance::addGrenade(-1), 0);
  EXPECT_EQ(PlayerPref::TotalGrenade, 0);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalGarnade), 0);
}

TEST_F(ProfileKeysTest, PlayerPrefStartsAtItsInitialValues) {
  PlayerPref::MissionNo = 7;
  PlayerPref::MissionTask = "other";
  PlayerPref::IsComeFromMenu = false;
  PlayerPref::Range_AutoFire = 1;
  PlayerPref::resetToInitial();
  EXPECT_EQ(PlayerPref::MissionNo, 1);
  EXPECT_EQ(PlayerPref::LevelNo, 0);
  EXPECT_EQ(PlayerPref::MissionTask, "Eleminate all Enemies in the first mission");
  EXPECT_EQ(PlayerPref::TotalEnemy, 10);
  EXPECT_EQ(PlayerPref::CurrentWeaponName, "Sniper");
  EXPECT_EQ(PlayerPref::primarygun, 0);
  EXPECT_EQ(PlayerPref::secondarygun, 2);
  EXPECT_EQ(PlayerPref::Fov, 1);
  EXPECT_EQ(PlayerPref::Sensitivity, 0.0f);
  EXPECT_TRUE(PlayerPref::IsSoundOn);
  EXPECT_TRUE(PlayerPref::IsComeFromMenu);
  EXPECT_TRUE(PlayerPref::is_apply_chang);
  EXPECT_FALSE(PlayerPref::CurrentGun);
  EXPECT_FALSE(PlayerPref::Menu_Loading);
  EXPECT_EQ(PlayerPref::MissionName, "SuicideFactory");
  EXPECT_EQ(PlayerPref::Range_AutoFire, 500);
  EXPECT_TRUE(PlayerPref::IsMusicOn && PlayerPref::IsQualityLow && PlayerPref::AutoFire);
}

}  // namespace

// Values a hand-edited or damaged profile may hold: every read is within the key's meaning, and
// each bad key is reported once however often it is read.
TEST(StoredRanges, OutOfRangeReadsAreClampedWithOneLogLine) {
  ProfileStore::close();
  std::vector<std::string> warnings;
  int sink = eng::Log::addSink([&](const eng::LogLine& l) {
    if (l.level == eng::LogLevel::Warning) warnings.push_back(l.text);
  });
  struct Case {
    std::string key;
    int stored, read;
  } cases[] = {
      {keys::upgrade(3), INT_MAX, 4},
      {keys::upgrade(0), -7, 0},
      {std::string(keys::upgradegrenade), 9, 4},
      {std::string(keys::TotalDoller), -50, 0},
      {std::string(keys::TotalGarnade), INT_MIN, 0},
      {std::string(keys::music), 2, 1},
      {keys::IsGunBuyed(2), 5, 1},
      {std::string(keys::TotalEnemiesKillsInAllMissions), -1, 0},
      {keys::TotalEnemiesKillInMission(4), -3, 0},
      {keys::upgrade(1), 3, 3},                 // within range: as stored
      {keys::TempPercentage(2), -100, -100},    // a claimed quest's marker is negative on purpose
  };
  for (const Case& c : cases) ProfileStore::setInt(c.key, c.stored);
  for (int pass = 0; pass < 3; ++pass)
    for (const Case& c : cases) EXPECT_EQ(ProfileStore::getInt(c.key), c.read) << c.key;
  EXPECT_EQ(warnings.size(), 9u);
  EXPECT_EQ(warnings[0], "profile: stored value 2147483647 of key 'upgrade3' is outside 0..4; read as 4");
  // A float key whose range is unbounded above names its bound as a number, not an overflowed integer.
  ProfileStore::setFloat(std::string(keys::TotalTimePlayed), -30.0f);
  EXPECT_EQ(ProfileStore::getFloat(std::string(keys::TotalTimePlayed)), 0.0f);
  ASSERT_EQ(warnings.size(), 10u);
  EXPECT_EQ(warnings[9], "profile: stored value -30 of key 'Total Time Played' is outside 0..3.402823E+38; read as 0");
  // The balance copies start from the clamped values.
  Balance::loadAll();
  EXPECT_EQ(PlayerPref::TotalDoller, 0);
  EXPECT_EQ(PlayerPref::TotalGrenade, 0);
  EXPECT_EQ(Balance::addDoller(10), 10);
  eng::Log::removeSink(sink);
  ProfileStore::close();
}
