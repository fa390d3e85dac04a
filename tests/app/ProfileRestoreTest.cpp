// Snapshots taken before each mission, `torvane profile snapshots` and `torvane profile restore N`.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "app/ProfileCommand.h"
#include "mission/MissionRun.h"
#include "platform/store/ProfileSnapshots.h"
#include "platform/store/ProfileStore.h"

namespace {

using eng::ProfileSnapshots;
using eng::ProfileStore;

class ProfileRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProfileStore::close();
    char tmpl[] = "/tmp/torvane-restore-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/profile.db";
  }
  void TearDown() override {
    ProfileStore::close();
    MissionRun::reset();
    std::filesystem::remove_all(dir_);
  }
  int command(const std::vector<std::string>& args, std::string* out = nullptr) {
    testing::internal::CaptureStdout();
    int rc = runProfileCommand(args, path_, true);
    std::string text = testing::internal::GetCapturedStdout();
    if (out) *out = text;
    return rc;
  }
  // Plays the start of `missions` missions, with `cash` as the balance before mission m.
  void playMissions(int missions, int (*cash)(int)) {
    ASSERT_TRUE(ProfileStore::open(path_));
    for (int m = 1; m <= missions; ++m) {
      ProfileStore::setInt("TotalDoller", cash(m));
      ProfileStore::setInt("TotalMedal", m);
      MissionRun::missionStarted(m, 10);
    }
    ProfileStore::setInt("TotalDoller", 99999);  // what the last mission earned
    ProfileStore::close();
  }
  int storedCash() {
    EXPECT_TRUE(ProfileStore::open(path_));
    int v = ProfileStore::getInt("TotalDoller", -1);
    ProfileStore::close();
    return v;
  }
  std::string dir_, path_;
};

TEST_F(ProfileRestoreTest, TheLastTenMissionsLeaveTenSnapshotsAndOneRestoresItsBalances) {
  playMissions(12, [](int m) { return m * 100; });
  auto list = ProfileSnapshots::list(path_);
  ASSERT_EQ(list.size(), ProfileSnapshots::kKept);
  EXPECT_EQ(list.front().label, "mission 12");
  EXPECT_EQ(list.back().label, "mission 3");
  EXPECT_FALSE(list.front().taken.empty());

  std::string out;
  ASSERT_EQ(command({"snapshots"}, &out), 0);
  EXPECT_NE(out.find("  8  "), std::string::npos) << out;
  EXPECT_NE(out.find("before mission 5 cash 500, medals 5"), std::string::npos) << out;

  // Entry 8 counted from the newest (12) is mission 5.
  ASSERT_EQ(command({"restore", "8"}, &out), 0);
  EXPECT_EQ(storedCash(), 500);
  ASSERT_TRUE(ProfileStore::open(path_));
  EXPECT_EQ(ProfileStore::getInt("TotalMedal"), 5);
  ProfileStore::close();
  // The profile it replaced is the newest snapshot now: nothing earned is lost.
  list = ProfileSnapshots::list(path_);
  ASSERT_EQ(list.size(), ProfileSnapshots::kKept);
  EXPECT_EQ(list.front().label, "restore");
  ASSERT_EQ(command({"restore", "1"}), 0);
  EXPECT_EQ(storedCash(), 99999);
}

TEST_F(ProfileRestoreTest, ADamagedProfileIsListedAndTheGameCanBeRestored) {
  playMissions(2, [](int m) { return m * 40; });
  { std::ofstream(path_, std::ios::trunc) << "not a database at all, but long enough to be a file"; }
  EXPECT_EQ(storedCash(), -1);  // moved aside, a fresh profile started
  auto list = ProfileSnapshots::list(path_);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list.back().damaged);
  std::string out;
  ASSERT_EQ(command({"snapshots"}, &out), 0);
  EXPECT_NE(out.find("damaged file     unreadable"), std::string::npos) << out;

  // The damaged copy itself cannot be read: refused, and the profile is left as it is.
  EXPECT_EQ(command({"restore", "3"}), 1);
  EXPECT_EQ(storedCash(), -1);
  ASSERT_EQ(command({"restore", "1"}), 0);
  EXPECT_EQ(storedCash(), 80);
}

TEST_F(ProfileRestoreTest, ARestoreOfNoSuchSnapshotIsAUsageError) {
  playMissions(1, [](int) { return 7; });
  for (const char* bad : {"0", "2", "-1", "x", ""}) EXPECT_EQ(command({"restore", bad}), 2) << bad;
  EXPECT_EQ(command({"restore"}), 2);
  EXPECT_EQ(storedCash(), 99999);
}

TEST_F(ProfileRestoreTest, AProfileInMemoryTakesNoSnapshot) {
  ProfileStore::close();
  EXPECT_EQ(ProfileSnapshots::take("mission 1"), "");
  EXPECT_FALSE(std::filesystem::exists(ProfileSnapshots::folderFor(path_)));
  // SQLite's own in-memory database (the campaign's profile) neither: nothing lands in the
  // working directory.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  ASSERT_TRUE(ProfileStore::open(":memory:"));
  ProfileStore::setInt("TotalDoller", 5);
  EXPECT_EQ(ProfileSnapshots::take("mission 1"), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
  std::filesystem::current_path(cwd);
}

}  // namespace
