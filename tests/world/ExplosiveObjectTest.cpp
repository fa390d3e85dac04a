// A blast hurts what it can see within its radius, falling off with distance.
#include <gtest/gtest.h>

#include "enemies/AI_For_Zombie.h"
#include "enemies/EnemyTestWorld.h"
#include "world/ExplosiveObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"

using enemytest::World;

namespace {
// Builds a bare object with nothing but ExplosiveObject on it, so the component's own defaults
// apply and no template's. The tests construct World first, because the object is created in
// eng::World::instance().
ExplosiveObject* explosiveAt(eng::Vec3 pos) {
  eng::Object* o = eng::World::instance().createEmpty("Barrel");
  o->transform().setPosition(pos);
  auto* e = o->addComponent<ExplosiveObject>();
  e->damageDelay = 0;
  return e;
}
}  // namespace

TEST(ExplosiveObject, DamageFallsOffToNothingAtTheRadius) {
  World w;
  ExplosiveObject* e = explosiveAt({0, 0, 0});
  EXPECT_FLOAT_EQ(e->damageAt(0), 200);
  EXPECT_FLOAT_EQ(e->damageAt(3.5f), 100);
  EXPECT_FLOAT_EQ(e->damageAt(7), 0);
  // The loss is linear, 200 * (1 - 3.5 / 7) = 100 at half the radius; at 9 m the same line would
  // give about -57, so the result has to stop at 0.
  EXPECT_FLOAT_EQ(e->damageAt(9), 0);
}

TEST(ExplosiveObject, ABlastKillsAZombieInSightAndSparesOneBehindAWallOrOutOfReach) {
  World w;
  eng::Object* near = w.spawn("@templates/zombie", {0, 0, 3});
  // As near as the first zombie, 3 m, so distance can't spare it; the wall halfway between does.
  eng::Object* hidden = w.spawn("@templates/zombie", {-3, 0, 0});
  eng::Object* far = w.spawn("@templates/zombie", {0, 0, -12});
  eng::Object* wall = eng::World::instance().createEmpty("Wall");
  wall->transform().setPosition({-1.5f, 1, 0});
  wall->addComponent<eng::BoxCollider>()->setSize({0.3f, 3, 3});
  w.frame();
  ExplosiveObject* e = explosiveAt({0, 0.3f, 0});
  e->ApplyDamageAmount(50);  // not yet
  w.frame();
  EXPECT_FALSE(e->detonated);
  // 50 left it whole; this brings the total to 110.
  e->ApplyDamageAmount(60);
  EXPECT_TRUE(e->detonated);
  w.run(0.2f);
  EXPECT_TRUE(near->getComponent<AI_For_Zombie>()->Is_zombie_kill);
  EXPECT_FALSE(hidden->getComponent<AI_For_Zombie>()->Is_zombie_kill);
  EXPECT_FALSE(far->getComponent<AI_For_Zombie>()->Is_zombie_kill);
}
