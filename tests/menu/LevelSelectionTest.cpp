// Mission cards and the mission launch on the real menu scene.
#include "MenuSceneFixture.h"
#include "menu/Loading.h"
#include "platform/core/World.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/UIImage.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

namespace menutest {
namespace {

using eng::ProfileStore;

Loading& loading() {
  return *eng::World::instance().find("MM_Manager")->getComponent<Loading>();
}

// Each count starts from an emptied profile and a new load, so the locks come from that count
// alone. With 3 unlocked, cards 1 to 3 have their lock hidden and cards 4 to 20 show it.
TEST_F(MenuScene, CardsAreOpenUpToTheUnlockedCount) {
  for (int unlocked : {0, 1, 3, 20}) {
    ProfileStore::deleteAll();
    if (unlocked > 0) ProfileStore::setInt(keys::Total_unlock_levels, unlocked);
    load();
    const int open = std::max(unlocked, 1);  // a fresh profile opens mission 1
    for (int n = 1; n <= 20; ++n) {
      EXPECT_EQ(find(card(n) + "/Lock")->activeSelf(), n > open) << "unlocked " << unlocked << ", card " << n;
      // Star keys count from 0, so card 1 reads keys::Star(0). The fallback of -1 tells a rating
      // that was written as 2 from a key that was never written.
      EXPECT_EQ(ProfileStore::getInt(keys::Star(n - 1), -1), 2);
    }
    EXPECT_EQ(label(card(2) + "/LevelName"), "Dead Ward");
  }
}

// The rating is an index into the star pictures: 1 shows stars[1], 40 ends at the last picture and
// -2 at the first. Card 4 lies past the unlocked count of 3 and shows the first picture whatever
// its rating.
TEST_F(MenuScene, AStarRatingOutsideThePicturesIsClamped) {
  ProfileStore::setInt(keys::Total_unlock_levels, 3);
  ProfileStore::setInt(keys::Star(0), 1);
  ProfileStore::setInt(keys::Star(1), 40);
  ProfileStore::setInt(keys::Star(2), -2);
  load();
  auto sprite = [&](int n) { return find(card(n) + "/Stars")->getComponent<eng::UIImage>()->sprite; };
  const auto& stars = mm().OBLevelselection.Star;
  EXPECT_EQ(sprite(1), stars[1]);
  EXPECT_EQ(sprite(2), stars.back());
  EXPECT_EQ(sprite(3), stars[0]);
  EXPECT_EQ(sprite(4), stars[0]);  // locked
}

TEST_F(MenuScene, ACardLoadsItsMissionInTheBackground) {
  ProfileStore::setInt(keys::Total_unlock_levels, 3);
  load();
  click("/Menu_main/MainMenu/Play");
  ASSERT_TRUE(click(card(3)));
  EXPECT_EQ(PlayerPref::MissionNo, 3);
  EXPECT_EQ(PlayerPref::LevelNo, 3);
  EXPECT_EQ(PlayerPref::TotalEnemy, 15);
  EXPECT_TRUE(PlayerPref::IsComeFromMenu);
  EXPECT_TRUE(shown(card(3) + "/Slider"));
  loading().LoadLevel(2);  // a second load while one runs is ignored
  EXPECT_EQ(PlayerPref::MissionNo, 3);
  // The load runs in the background, so frames are run until the scene changes. The limit of ten
  // turns a load that never ends into a failed check instead of an endless loop.
  for (int i = 0; i < 10 && scene() == "menu"; ++i) frame();
  EXPECT_EQ(scene(), "mission");
}

TEST_F(MenuScene, ALockedOrUnknownMissionLeavesTheMenuAsItIs) {
  load();
  EXPECT_FALSE(click(card(5)));  // under its lock
  // Mission 5 is locked on a fresh profile, 21 is past the last card, and 0 and -1 are before the
  // first. Both entry points are called directly, since a click would not get past the lock.
  for (int n : {5, 21, 0, -1}) {
    loading().LoadLevel(n);
    mm().OpenLevel(n);
  }
  EXPECT_FALSE(loading().is_open_scene);
  EXPECT_EQ(PlayerPref::MissionNo, 1);
  // Time for a load started by mistake to replace the menu before the scene is checked.
  run(0.5f);
  EXPECT_EQ(scene(), "menu");
}

}  // namespace
}  // namespace menutest
