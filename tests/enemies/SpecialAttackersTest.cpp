// The scripted attackers: the bomber, the spawner, the screaming zombie, the car, the snowman, the
// help-caller, ambushes and the boss's punch of the view.
#include <gtest/gtest.h>

#include "enemies/AI_For_Zombie.h"
#include "enemies/AttackonCamera.h"
#include "enemies/CarMovement.h"
#include "enemies/EnemyTestWorld.h"
#include "enemies/EnemyVisible.h"
#include "enemies/EvilLaughing3level.h"
#include "enemies/Helpme.h"
#include "enemies/MonsterTrigger.h"
#include "enemies/Suicide.h"
#include "enemies/ZombieInstantiate.h"
#include "enemies/snowman.h"
#include "mission/GP_manager.h"
#include "platform/core/Content.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "player/FPSPlayer.h"
#include "profile/PlayerPref.h"

using enemytest::World;

namespace {
// A bomber standing still at the origin, the player `distance` metres away.
Suicide* bomberAt(World& w, float distance) {
  // With its agent off the bomber stays exactly where it was placed, which the checks at 3.0 and
  // 2.99 m depend on.
  eng::Object* b = w.spawn("@templates/bomber", {0, 0, 0});
  b->getComponent<eng::NavMeshAgent>()->setEnabled(false);
  w.playerObj->transform().setPosition({0, 0, distance});
  return b->getComponent<Suicide>();
}

// Gives null when there is no such child, so that the missing transform is not dereferenced.
eng::Object* childNamed(eng::Object& o, const char* name) {
  eng::Transform* t = o.transform().find(name);
  return t ? &t->gameObject() : nullptr;
}
}  // namespace

TEST(Suicide, UnderThreeMetresOrShotItEndsTheMissionAtExactlyThreeNothingHappens) {
  struct Case {
    const char* what;
    float distance;
    bool shot;
    bool ends;
  };
  // The limit is strict: 3.0 m is still harmless and 2.99 m is not. The shot at 20 m shows that
  // Attack works at a distance where nearness alone would do nothing.
  for (Case c : {Case{"at 3.0", 3.0f, false, false}, Case{"at 2.99", 2.99f, false, true},
                 Case{"shot far away", 20.0f, true, true}}) {
    SCOPED_TRACE(c.what);
    World w;
    Suicide* s = bomberAt(w, c.distance);
    w.frame();
    if (c.shot) s->Attack();
    w.frame();
    EXPECT_EQ(s->isDead, c.ends);
    // Compares two truth values, so the case at 3.0 m also proves that the player stays alive.
    EXPECT_EQ(w.player->hitPoints < 1, c.ends);
    // Only the bomber that went off by nearness disappears: at 2.99 m both halves of the condition
    // are false, while at 3.0 m nothing ended and in the third case it was shot.
    EXPECT_EQ(s->gameObject().activeSelf(), c.shot || !c.ends);  // a shot bomber stays, inert
    w.run(0.5f);
    // The death is immediate but the game over screen is delayed: not yet shown after 0.5 s, shown
    // by 1.1 s.
    EXPECT_FALSE(w.controller->gameOverShown());
    w.run(0.6f);
    EXPECT_EQ(w.controller->gameOverShown(), c.ends);
  }
}

TEST(Suicide, IsAlarmedOnlyUnderThirtyMetres) {
  World w;
  // Exactly 30 m is outside the alarm range; 29.9 m is inside.
  Suicide* s = bomberAt(w, 30.0f);
  w.frame();
  EXPECT_FALSE(s->is_suiciderNearbyShow);
  w.playerObj->transform().setPosition({0, 0, 29.9f});
  w.frame();
  EXPECT_TRUE(s->is_suiciderNearbyShow);
}

TEST(Suicide, DoesNothingOnceTheMissionIsWonOrWithoutAController) {
  {
    World w;
    Suicide* s = bomberAt(w, 20.0f);
    // One enemy needed and one killed meets the winning condition without a real kill. The check
    // only schedules the completion, so the bomber is tried in the time between winning and the
    // end.
    PlayerPref::TotalEnemy = 1;
    PlayerPref::KillEnemy = 1;
    w.controller->CheckMissionCompleteCondition();
    ASSERT_TRUE(w.controller->completionScheduled());
    s->Attack();
    // Both ways of setting it off are tried, the shot and then a player at 1 m, well under the
    // limit of 3.
    w.playerObj->transform().setPosition({0, 0, 1});
    w.run(2.5f);
    EXPECT_FALSE(s->isDead);
    EXPECT_EQ(w.player->hitPoints, 100);
    EXPECT_TRUE(w.controller->completed());
  }
  {
    // False builds the world without a mission controller. At 1 m the bomber then still switches
    // itself off, but it does not count as dead and costs the player nothing.
    World w(false);
    Suicide* s = bomberAt(w, 1.0f);
    w.frame();
    EXPECT_FALSE(s->isDead);
    EXPECT_FALSE(s->gameObject().activeSelf());
    EXPECT_EQ(w.player->hitPoints, 100);
  }
}

TEST(ZombieInstantiate, CyclesItsPointsAndItsZombiesCountAsKills) {
  World w;
  eng::Object* sp = eng::World::instance().createEmpty("Spawner");
  sp->setActive(false);  // set up as content would be, before it is created
  auto* zi = sp->addComponent<ZombieInstantiate>();
  for (int i = 0; i < 3; ++i) {
    eng::Object* p = eng::World::instance().createEmpty("P" + std::to_string(i));
    // The points stand in a row at x = -4, 0 and 4.
    p->transform().setPosition({i * 4.0f - 4, 0, -10});
    zi->Point.emplace_back(p);
  }
  zi->Zombie.push_back(eng::Content::instance().loadTemplate("@templates/zombie"));
  zi->timeinstantiate = 1.0f;
  sp->setActive(true);
  w.frame();  // created: the first spawn 0.1 s later
  std::vector<int> used;
  for (int k = 0; k < 4; ++k) {
    // The first step covers the short initial delay, each later one a full interval, so every step
    // sees one more spawn.
    w.run(k == 0 ? 0.1f : 1.0f);
    // Read after the spawn has moved it on, so with three points it wraps from 2 to 0.
    used.push_back(zi->temp);
  }
  EXPECT_EQ(used, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(zi->spawned(), 4);
  auto zombies = eng::World::instance().findObjectsOfType<AI_For_Zombie>();
  ASSERT_EQ(zombies.size(), 4u);
  EXPECT_EQ(zombies[0]->gameObject().name(), "Enemy");
  // Far above a zombie's power of 100, so one hit is enough; the other three are untouched and the
  // count must be one.
  zombies[0]->ApplyDemange(500);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
}

TEST(ZombieInstantiate, WithNothingToSpawnItDoesNothingAndItsCapHolds) {
  World w;
  // Active from the start with no points and no zombies, so its timer runs against empty lists.
  auto* empty = eng::World::instance().createEmpty("Empty")->addComponent<ZombieInstantiate>();
  eng::Object* c = eng::World::instance().createEmpty("Capped");
  c->setActive(false);
  auto* capped = c->addComponent<ZombieInstantiate>();
  eng::Object* p = eng::World::instance().createEmpty("P");
  p->transform().setPosition({0, 0, -10});
  capped->Point.emplace_back(p);
  capped->Zombie.push_back(eng::Content::instance().loadTemplate("@templates/zombie"));
  capped->timeinstantiate = 0.5f;
  capped->maxAlive = 2;
  c->setActive(true);
  // At 0.5 s each there is time for about six spawns, so stopping at two is the work of the cap.
  w.run(3.0f);
  EXPECT_EQ(empty->spawned(), 0);
  EXPECT_EQ(capped->spawned(), 2);
}

TEST(AttackonCamera, ScreamsWithinFourAndAHalfMetresVanishesTwoSecondsLaterAndHurtsNobody) {
  World w;
  eng::Object* z = w.spawn("@templates/zombie_screamer", {0, 0, 0});
  // The screamer is destroyed during the test; the reference can be asked whether it still exists,
  // the plain pointer cannot.
  eng::Ref<eng::Object> ref(z);
  // The agent stands it on the navmesh, 0.1 m above the floor.
  w.playerObj->transform().setPosition({0, 0.1f, 4.6f});
  w.frame();
  auto* a = z->getComponent<AttackonCamera>();
  EXPECT_EQ(a->behavior, "SeeTarget");
  w.playerObj->transform().setPosition({0, 0.1f, 4.5f});
  w.frame();
  // The reach includes its limit: nothing at 4.6 m, the scream at exactly 4.5 m. Both stand at the
  // same height, so the distance is the difference in z alone.
  EXPECT_EQ(a->behavior, "default");
  w.run(1.9f);
  EXPECT_TRUE(ref);
  w.run(0.2f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(w.player->hitPoints, 100);
}

TEST(CarMovement, DrivesToTheCrashPointThenTheFinalPointThenItsRidersGoAndItBurns) {
  World w;
  eng::Object* holder = w.spawn("@templates/zombie_car", {0, 0, -20});
  eng::Object* car = childNamed(*holder, "Car");
  auto* cm = car->getComponent<CarMovement>();
  // Fetched before the drive so that it can be seen unlit first and burning after the arrival.
  eng::Object* fire = cm->Fire.get();
  ASSERT_NE(fire, nullptr);
  EXPECT_FALSE(fire->activeSelf());
  eng::Ref<eng::Object> rider(cm->Zombie[0].get());
  bool crashed = false;
  // The frame limit makes a stuck car fail the test instead of hanging it. The stage after the
  // crash point is passed on the way, so it has to be caught while the loop runs.
  for (int i = 0; i < 400 && cm->behavior != "default"; ++i) {
    w.frame();
    crashed |= cm->behavior == "SecondTarget";
  }
  EXPECT_TRUE(crashed);
  EXPECT_EQ(cm->behavior, "default");
  EXPECT_TRUE(fire->activeSelf());
  // The riders outlast the arrival and are gone within the next 2.1 s.
  EXPECT_TRUE(rider);
  w.run(2.1f);
  EXPECT_FALSE(rider);
}

TEST(Snowman, StaysHiddenOffScreenAndShowsItselfWhenSeenWithinItsDistance) {
  World w;
  eng::Object* s = w.spawn("@templates/snowman", {0, 0, 0});
  auto* sm = s->getComponent<snowman>();
  auto* body = s->getComponentInChildren<eng::MeshRenderer>(true);
  w.playerObj->transform().setPosition({0, 0, 5});
  // Visibility is set by hand because this test has no camera; it lets sight and distance be
  // varied separately.
  body->setVisibleInternal(false);  // off screen, however close
  w.frame();
  EXPECT_EQ(sm->behaviour, "hidden");
  w.playerObj->transform().setPosition({0, 0, 61});
  body->setVisibleInternal(true);  // seen, but too far
  w.frame();
  EXPECT_EQ(sm->behaviour, "hidden");
  w.playerObj->transform().setPosition({0, 0, 59});
  w.frame();
  // Only when it is seen and near does it show itself: 5 m unseen and 61 m seen both leave it
  // hidden, 59 m seen does not.
  EXPECT_EQ(sm->behaviour, "idle");
}

TEST(Helpme, RunsAtElevenSecondsOrAtOnceWithTheIntroSkippedAndIsGoneAtThirty) {
  for (bool skipped : {false, true}) {
    SCOPED_TRACE(skipped ? "intro skipped" : "intro played");
    World w;
    PlayerPref::isSkipCamera = skipped;
    eng::Object* h = w.spawn("@templates/help_caller", {0, 0, 0});
    w.playerObj->transform().setPosition({0, 0, 25});
    eng::Ref<eng::Object> ref(h);
    const eng::Vec3 start = h->transform().position();
    // The 0.3 m margin keeps a slight settling of the body from passing as a run.
    auto moved = [&] { return glm::distance(h->transform().position(), start) > 0.3f; };
    w.run(0.5f);
    // One check serves both passes: with the intro skipped it must already have moved, with the
    // intro played it must not.
    EXPECT_EQ(moved(), skipped);
    w.run(10.4f);  // 10.9 s
    EXPECT_EQ(moved(), skipped);
    w.run(0.6f);  // 11.5 s
    EXPECT_TRUE(moved());
    w.run(18.4f);  // 29.9 s
    EXPECT_TRUE(ref);
    w.run(0.3f);
    EXPECT_FALSE(ref);
  }
}

TEST(MonsterTrigger, KeepsItsCharactersInactiveUntilThePlayerEnters) {
  World w;
  eng::Object* zombie = w.spawn("@templates/zombie", {10, 0, 0});
  eng::Object* trig = eng::World::instance().createEmpty("Ambush");
  trig->setActive(false);  // set up as content would be, before it is created
  trig->setLayer(2);
  auto* box = trig->addComponent<eng::BoxCollider>();
  box->setSize({6, 3, 6});
  box->setIsTrigger(true);
  // The list is filled while the trigger is inactive, so the zombie is known to it by the time it
  // starts and switches its characters off.
  trig->addComponent<MonsterTrigger>()->npcsToTrigger.emplace_back(zombie);
  trig->setActive(true);
  eng::Ref<eng::Object> ref(trig);
  // The body lets physics notice the player entering the trigger; being kinematic, it stays where
  // the test puts it.
  w.playerObj->addComponent<eng::Rigidbody>()->setIsKinematic(true);
  w.run(0.5f);
  EXPECT_FALSE(zombie->activeSelf());
  w.playerObj->transform().setPosition({0, 0.9f, 0});
  w.run(0.1f);
  EXPECT_TRUE(zombie->activeSelf());
  // The ambush works once: the trigger removes itself after waking its characters.
  EXPECT_FALSE(ref);
}

TEST(EvilLaughing3level, PunchesTheViewNotThePlayersBody) {
  World w;
  // The punch is a tween, so the module has to be running before the boss acts.
  eng::installTweenModule(*w.engine);
  eng::Object* camObj = eng::World::instance().createEmpty("Main Camera");
  camObj->setTag("MainCamera");
  camObj->addComponent<eng::Camera>();
  eng::Object* boss = w.spawn("@templates/boss_laugh", {0, 0, 0});
  w.playerObj->transform().setPosition({0, 0, 5});
  const eng::Quat bodyBefore = w.playerObj->transform().rotation();
  w.frame();
  EXPECT_EQ(boss->getComponent<EvilLaughing3level>()->behavior, "default");
  w.run(1.2f);
  // The camera was created unrotated, so its angle from the identity is the punch itself. The
  // player's rotation is compared with its earlier value, since turning the body would change the
  // aim.
  EXPECT_GT(eng::math::angle(camObj->transform().localRotation(), eng::Quat(1, 0, 0, 0)), 1.0f);
  EXPECT_LT(eng::math::angle(w.playerObj->transform().rotation(), bodyBefore), 1e-3f);
}

TEST(EnemyVisible, ShowsTheHealthBarOnlyUnderFifteenMetresAndTellsWhatIsInView) {
  World w;
  eng::Object* camObj = eng::World::instance().createEmpty("Main Camera");
  camObj->setTag("MainCamera");
  camObj->addComponent<eng::Camera>();
  eng::Object* enemy = eng::World::instance().createEmpty("Enemy");
  enemy->setActive(false);
  eng::Object* bar = eng::World::instance().createEmpty("HealthBar", &enemy->transform());
  auto* ev = enemy->addComponent<EnemyVisible>();
  ev->HealthBar = bar;
  enemy->setActive(true);
  // The limit is strict, and the last distance checks that a bar already shown is hidden again.
  for (auto [z, shown] : {std::pair{15.0f, false}, std::pair{14.9f, true}, std::pair{30.0f, false}}) {
    enemy->transform().setPosition({0, 0, z});
    w.frame();
    EXPECT_EQ(bar->activeSelf(), shown) << z;
  }
  // The question is about the given point, not the enemy, which stands at 30 m by now. The camera
  // sits at the origin looking along z, so the last point lies about 84 degrees off its axis.
  EXPECT_TRUE(ev->I_Can_See({0, 0, 10}));
  EXPECT_FALSE(ev->I_Can_See({0, 0, -10}));  // behind the camera
  EXPECT_FALSE(ev->I_Can_See({50, 0, 5}));   // far off to the side
}
