// On the real mission scene: the bombs read the mission's own countdown.
#include <gtest/gtest.h>

#include "mission/MissionSceneFixture.h"
#include "objectives/TimeBomb.h"
#include "platform/render/TextMesh.h"

using missiontest::MissionScene;

TEST_F(MissionScene, BombsReadTheMissionsCountdown) {
  installPlayModules();
  load(6, 20);  // four minutes, two bombs
  run(5.0f);
  auto bombs = eng::World::instance().findObjectsOfType<TimeBomb>();
  ASSERT_EQ(bombs.size(), 2u);
  for (TimeBomb* b : bombs) EXPECT_EQ(b->TxtTimeBump->text, "03:55");
  EXPECT_EQ(label("/HUD/TxtTime"), "3:55");
  // A clock that had run on its own from a later start would read more time left.
  GP_manager::timer += 30;
  frame();
  for (TimeBomb* b : bombs) EXPECT_EQ(b->TxtTimeBump->text, "03:25");
}
