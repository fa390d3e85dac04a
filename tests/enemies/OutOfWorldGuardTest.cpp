// Bodies that leave the level: the player walking off the edge of the world is put back where it
// last stood, unhurt; a character that has dropped out is removed without a kill, and the mission
// then asks for one enemy fewer.
#include <gtest/gtest.h>

#include "../player/PlayerTestSupport.h"
#include "enemies/AI_For_Zombie.h"
#include "enemies/EnemyTestWorld.h"
#include "enemies/OutOfWorldGuard.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "player/FPSPlayer.h"
#include "player/FPSRigidBodyWalker.h"
#include "profile/PlayerPref.h"

TEST(OutOfWorldGuard, PlayerWalkingOffTheWorldIsPutBackUnhurt) {
  playertest::Fixture f(true);
  f.box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  eng::Object* p = f.rig(true, {0, 1.05f, 0});
  auto* guard = p->addComponent<OutOfWorldGuard>();
  f.seconds(0.7f);
  EXPECT_FLOAT_EQ(guard->killHeight(), -11.0f);  // the ground's underside less the margin
  const float health = f.player->hitPoints;
  f.input.press("Forward");
  bool fell = false;
  for (int i = 0; i < 60 * 8 && !fell; ++i) {
    f.frames(1);
    fell = p->transform().position().y < -3.0f;
  }
  ASSERT_TRUE(fell);
  f.input.release("Forward");
  f.seconds(3.0f);
  const eng::Vec3 at = p->transform().position();
  EXPECT_NEAR(at.y, 1.0f, 0.15f);
  EXPECT_LT(at.z, 9.5f);  // back on the ground, a few steps from the edge it walked off
  EXPECT_GT(at.z, 5.0f);
  EXPECT_TRUE(f.walker->grounded);
  EXPECT_FLOAT_EQ(f.player->hitPoints, health);
  EXPECT_LT(std::abs(p->getComponent<eng::Rigidbody>()->velocity().y), 1.0f);
}

TEST(OutOfWorldGuard, CharacterBelowTheWorldIsRemovedWithoutAKill) {
  enemytest::World w;
  eng::World::instance().createEmpty("Guard")->addComponent<OutOfWorldGuard>();
  PlayerPref::TotalEnemy = 3;
  PlayerPref::KillEnemy = 0;
  eng::Object* onFloor = w.spawn("@templates/zombie", {5, 0, 5});
  eng::Object* fallen = w.spawn("@templates/zombie", {-5, 0, 5});
  w.run(0.5f);
  eng::Ref<eng::Object> keep = onFloor, gone = fallen;
  // Off its agent, as a character pushed over the edge would be, and far below the floor.
  fallen->getComponent<eng::NavMeshAgent>()->setEnabled(false);
  fallen->transform().setPosition({-5, -40, 5});
  w.run(1.5f);
  EXPECT_FALSE(gone.get());
  EXPECT_TRUE(keep.get());
  EXPECT_EQ(PlayerPref::TotalEnemy, 2);
  EXPECT_EQ(PlayerPref::KillEnemy, 0);
}
