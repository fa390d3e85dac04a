// The bot's view of the dangers: it walks round mines, runs from a bomber, holds fire when a bomber
// stands near the line of fire and prefers a barrel with zombies beside it.
#include <gtest/gtest.h>

#include "app/BotHazards.h"
#include "enemies/EnemyTestWorld.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

using enemytest::World;
using torvane::BotPlan;

namespace {
// Baseline for the tests: the bot at the origin walks along +z toward a mark 20 m off. In the
// results a negative lookDir.z means it turned back, and a large x of either sign means it turned
// aside.
BotPlan walkingNorth() {
  BotPlan p;
  p.pos = {0, 0, 0};
  p.eye = {0, 1.6f, 0};
  p.aimPoint = {0, 1.2f, 20};
  p.lookDir = {0, 0, 1};
  p.move = true;
  return p;
}

// Switches off the nav agent so a spawned enemy keeps its place through w.frame() and the
// distances in the cases hold.
void stand(eng::Object* o) {
  if (auto* a = o->getComponent<eng::NavMeshAgent>()) a->setEnabled(false);
}
}  // namespace

TEST(BotHazards, WalksRoundAMineInItsWay) {
  World w;
  w.spawn("@templates/hazard_mine", {0, 0, 4.5f});
  w.frame();
  BotPlan p = walkingNorth();
  torvane::avoidHazards(p);
  EXPECT_TRUE(p.move);
  // Either side will do; for a unit vector 0.3 is about 17 degrees off the path.
  EXPECT_GT(std::fabs(p.lookDir.x), 0.3f);  // turned aside
  EXPECT_GT(p.lookDir.z, -0.2f);            // not back the way it came
}

TEST(BotHazards, RunsFromANearBomberAndHoldsFireWhenOneIsNearTheLine) {
  struct Case {
    const char* what;
    eng::Vec3 bomber;
    bool flees;
    bool holds;
    float spread = 0;  // of the gun in hand (0: none)
    float fireRate = 1.2f;
    int pellets = 1;
  };
  // The last three cases share one bomber position, 5 m to the side and 30 m out, so the gun alone
  // decides whether the bot holds fire.
  for (Case c : {Case{"bomber 6 m ahead", {0, 0, 6}, true, true},
                 Case{"bomber by the line of fire", {1.0f, 0, 16}, false, true},
                 Case{"bomber 15 m beyond the mark, where a miss flies", {1.0f, 0, 35}, false, true},
                 Case{"bomber well off", {14, 0, 14}, false, false},
                 Case{"bomber 5 m off the line far out, a sniper in hand", {5, 0, 30}, false, false, 0.005f},
                 Case{"the same with a shotgun, whose pellets fan out", {5, 0, 30}, false, true, 0.08f, 0.9f, 8},
                 Case{"the same with a rifle's long burst", {5, 0, 30}, false, true, 0.03f, 0.1f}}) {
    SCOPED_TRACE(c.what);
    World w;
    PlayerPref::CurrentGun = nullptr;
    if (c.spread > 0) {
      eng::Object* gun = eng::World::instance().createEmpty("Gun");
      gun->setActive(false);
      // This w hides the World until the block closes; the spawn below uses the World again.
      auto* w = gun->addComponent<WeaponBehavior>();
      w->shotSpread = c.spread;
      w->fireRate = c.fireRate;
      w->projectileCount = c.pellets;
      PlayerPref::CurrentGun = gun;
    }
    stand(w.spawn("@templates/bomber", c.bomber));
    w.playerObj->transform().setPosition({0, 0, -30});  // nothing goes off here
    w.frame();
    BotPlan p = walkingNorth();
    // Starts still, so a move in the plan afterwards can only come from avoidHazards.
    p.move = false;
    p.visible = true;  // standing, the enemy 20 m ahead in sight
    torvane::avoidHazards(p);
    EXPECT_EQ(p.holdFire, c.holds);
    EXPECT_EQ(p.move && p.lookDir.z < 0, c.flees);
  }
  // CurrentGun outlives the test, so the last case's gun must not be left behind for other tests.
  PlayerPref::CurrentGun = nullptr;
}

TEST(BotHazards, AimsAtABarrelWithZombiesBesideIt) {
  World w;
  w.spawn("@templates/hazard_barrel", {0, 0, 14});
  for (eng::Vec3 z : {eng::Vec3{-1.5f, 0, 15}, eng::Vec3{1.5f, 0, 15.5f}}) stand(w.spawn("@templates/zombie", z));
  w.playerObj->transform().setPosition({0, 0, -30});
  w.frame();
  BotPlan p = walkingNorth();
  torvane::avoidHazards(p);
  EXPECT_TRUE(p.visible);
  EXPECT_FALSE(p.move);
  // The aim has moved from z 20 to the barrel at 14, not to the zombies at 15 and 15.5.
  EXPECT_NEAR(p.aimPoint.z, 14, 0.01f);
  EXPECT_NEAR(p.aimPoint.x, 0, 0.01f);
}

TEST(BotHazards, BacksAwayFromAMineItIsAlreadyTooCloseTo) {
  World w;
  w.spawn("@templates/hazard_mine", {0, 0, 2.0f});
  w.frame();
  BotPlan p = walkingNorth();
  torvane::avoidHazards(p);
  // At 2 m, against 4.5 m in the first test, turning aside is not enough: the bot has to head
  // back.
  EXPECT_LT(p.lookDir.z, 0);
}

TEST(BotHazards, AStepTowardAPitIsRefusedOneAwayOrAlongsideIsNot) {
  World w;
  // Centred at z 4, the pit begins at z 2, so from 0.5 a step along +z leads toward it and one
  // along -z away.
  w.spawn("@templates/hazard_pit", {0, 0, 4.0f});
  w.frame();
  const eng::Vec3 at{0, 0, 0.5f};  // 1.5 m short of the pit's edge
  EXPECT_TRUE(torvane::stepIntoDanger(at, {0, 0, 1}));
  EXPECT_FALSE(torvane::stepIntoDanger(at, {0, 0, -1}));
  EXPECT_FALSE(torvane::stepIntoDanger({-6, 0, 4}, {-1, 0, 0}));
}
