// Building the chosen mission's content into the shared mission scene: the catalogue selection, the
// template built once (fresh entry and replay), the player on the start marker, the per-mission
// settings and the reveal of the last enemy.
#include <algorithm>

#include "MissionSceneFixture.h"
#include "mission/AllMissionInfo.h"
#include "mission/LevelZombieInfo.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIModule.h"

namespace missiontest {
namespace {

class LevelScene : public MissionScene {
 protected:
  void SetUp() override {
    MissionScene::SetUp();
    LevelZombieInfo::skipIntro = false;
    installPlayModules();
  }
  void TearDown() override {
    LevelZombieInfo::skipIntro = false;
    MissionScene::TearDown();
  }
  // Enters the mission scene the way the level selection leaves it (the catalogue's task and target).
  void enter(int mission) {
    ASSERT_TRUE(AllMissionInfo::selectMissionFromFile(mission));
    ASSERT_TRUE(eng::World::instance().loadSceneNow(1));
    frame();
  }
  LevelZombieInfo& level() { return *find("/GP_Manager")->getComponent<LevelZombieInfo>(); }
  int rootsNamed(const std::string& name) {
    const auto& roots = eng::World::instance().roots();
    return static_cast<int>(
        std::count_if(roots.begin(), roots.end(), [&](eng::Object* o) { return o->name() == name; }));
  }
};

TEST_F(LevelScene, MissionThreeTakesCatalogueEntryTwoAndTemplateTwo) {
  MissionCatalogue cat;
  std::vector<eng::ContentError> errors;
  ASSERT_TRUE(AllMissionInfo::loadCatalogue(AllMissionInfo::kDefaultFile, cat, errors));
  ASSERT_EQ(cat.missions.size(), 20u);

  enter(3);
  EXPECT_EQ(PlayerPref::MissionNo, 3);
  EXPECT_EQ(PlayerPref::LevelNo, 3);
  EXPECT_EQ(PlayerPref::MissionTask, cat.missions[2].MissionTask);
  EXPECT_EQ(PlayerPref::MissionName, cat.missions[2].MissionName);
  EXPECT_EQ(PlayerPref::TotalEnemy, cat.missions[2].TotalKillInMission);
  EXPECT_EQ(label("/HUD/TargetTask/TxtTargetTask"), cat.missions[2].MissionTask);
  EXPECT_EQ(label("/HUD/Kills/TxtKill"), "0/" + std::to_string(cat.missions[2].TotalKillInMission));
  ASSERT_TRUE(level().ObLevel);
  EXPECT_EQ(level().ObLevel->name(), "Mission03");
  EXPECT_EQ(level().GOLevel[2].path, "missions/mission03.json");
  EXPECT_EQ(reported("content.template"), "missions/mission03.json");
  // The scene's own copy of the catalogue holds the same data.
  auto* info = find("/AllMissionInfo")->getComponent<AllMissionInfo>();
  EXPECT_EQ(info->missionCount(), 20);
  EXPECT_EQ(info->task(3), cat.missions[2].MissionTask);
}

TEST_F(LevelScene, AMissionOutsideTheCatalogueChangesNothing) {
  PlayerPref::MissionNo = PlayerPref::LevelNo = 4;
  EXPECT_FALSE(AllMissionInfo::selectMissionFromFile(21));
  EXPECT_FALSE(AllMissionInfo::selectMissionFromFile(0));
  EXPECT_EQ(PlayerPref::MissionNo, 4);
  EXPECT_EQ(PlayerPref::LevelNo, 4);
}

TEST_F(LevelScene, FreshEntryBuildsTheContentOnceWithThePlayerOnTheMarkerAndABakedNavmesh) {
  enter(1);
  run(0.5f);
  EXPECT_EQ(level().buildCount(), 1);
  EXPECT_EQ(rootsNamed("Mission01"), 1);
  ASSERT_TRUE(level().playerPosition);
  // On the marker, settled onto the ground by its rigid body.
  const eng::Vec3 at = find("/FPS Player")->transform().position(), marker = level().playerPosition->transform().position();
  EXPECT_NEAR(at.x, marker.x, 1e-3);
  EXPECT_NEAR(at.z, marker.z, 1e-3);
  EXPECT_NEAR(at.y, marker.y, 0.1);
  EXPECT_TRUE(level().FlyCamera && level().Otherobject && level().End_Zombie);
  EXPECT_FALSE(level().End_Zombie->activeSelf());
  EXPECT_TRUE(eng::NavMesh::isBaked());
  // The yard is walkable from the start to the far end.
  auto path = eng::NavMesh::calculatePath({0, 0, 0}, {-10, 0, 46});
  EXPECT_EQ(path.status, eng::NavPathStatus::Complete);
}

TEST_F(LevelScene, AReplayBuildsTheContentExactlyOnceAndOpensOnTheFlyover) {
  PlayerPref::IsReplayGame = true;
  PlayerPref::IsComeFromMenu = false;
  PlayerPref::MissionNo = PlayerPref::LevelNo = 1;
  PlayerPref::TotalEnemy = 10;
  ASSERT_TRUE(eng::World::instance().loadSceneNow(1));
  EXPECT_EQ(level().buildCount(), 0);  // not when the scene is created
  frame();
  run(0.5f);
  EXPECT_EQ(level().buildCount(), 1);
  EXPECT_EQ(rootsNamed("Mission01"), 1);
  EXPECT_FALSE(active("/Briefing/other_level_info"));  // no briefing
  EXPECT_TRUE(active("/Briefing/SkipButton"));
  EXPECT_TRUE(level().FlyCamera->activeSelf());
  EXPECT_TRUE(level().Otherobject->activeSelf());
  EXPECT_EQ(reported("hud.notice_task"), "true");
  level().startinfo();  // a second call builds nothing more
  EXPECT_EQ(level().buildCount(), 1);
}

TEST_F(LevelScene, MissionSettingsReachTheControllerBeforeItStarts) {
  struct Case {
    int mission;
    GP_MissionInfo expected;
  };
  for (const Case& c : {Case{1, {0, false, 0}}, Case{6, {4, true, 2}}, Case{8, {5, true, 3}}}) {
    SCOPED_TRACE(c.mission);
    enter(c.mission);
    EXPECT_EQ(gp().GPMissionInfo.TotalExtraItemTime, c.expected.TotalExtraItemTime);
    EXPECT_EQ(gp().GPMissionInfo.IsExtraItemPick, c.expected.IsExtraItemPick);
    EXPECT_EQ(PlayerPref::TotalExtraTask, c.expected.TotalExtraItemPick);
    EXPECT_EQ(PlayerPref::DefuseBombTime, c.expected.TotalExtraItemTime);
  }
}

TEST_F(LevelScene, TheFinalZombieComesOutOnceWhenOneKillIsLeft) {
  LevelZombieInfo::skipIntro = true;
  enter(1);
  ASSERT_EQ(PlayerPref::TotalEnemy, 10);
  eng::Object* last = level().End_Zombie.get();
  ASSERT_NE(last, nullptr);
  kill(8);
  run(0.2f);
  EXPECT_FALSE(last->activeSelf());  // two kills left
  kill(1);
  frame();
  EXPECT_TRUE(last->activeSelf());
  EXPECT_TRUE(level().is_last_zombie_instantiate);
  // Taken away again (killed and hidden, say), it stays away, also after the last kill.
  last->setActive(false);
  kill(1);
  run(0.5f);
  EXPECT_FALSE(last->activeSelf());
}

TEST_F(LevelScene, AOneKillMissionShowsTheFinalZombieAtOnce) {
  LevelZombieInfo::skipIntro = true;
  ASSERT_TRUE(AllMissionInfo::selectMissionFromFile(1));
  PlayerPref::TotalEnemy = 1;
  ASSERT_TRUE(eng::World::instance().loadSceneNow(1));
  frame();
  EXPECT_TRUE(level().End_Zombie->activeSelf());
}

// While the mission is played the crowd steers by distance from the player; once the mission has
// ended every zombie steers at full quality, and a scene left mid-play leaves no focus behind.
TEST_F(LevelScene, TheCrowdSteersByDistanceFromThePlayerOnlyWhileTheMissionIsPlayed) {
  LevelZombieInfo::skipIntro = true;
  auto expectFocusOnThePlayer = [&] {
    const auto focus = eng::NavMesh::avoidanceFocus();
    ASSERT_TRUE(focus);
    EXPECT_LT(glm::length(*focus - find("/FPS Player")->transform().position()), 0.05f);
  };
  enter(1);
  run(0.5f);
  expectFocusOnThePlayer();
  gp().Home();
  frame();
  ASSERT_EQ(eng::World::instance().activeSceneName(), "menu");
  EXPECT_FALSE(eng::NavMesh::avoidanceFocus());

  enter(2);
  run(0.5f);
  expectFocusOnThePlayer();
  gp().TimeoverAtCamera();
  run(1.1f);
  ASSERT_EQ(MissionRun::outcome(), "game_over");
  EXPECT_FALSE(eng::NavMesh::avoidanceFocus());
}

}  // namespace
}  // namespace missiontest
