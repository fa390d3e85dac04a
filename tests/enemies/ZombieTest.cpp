// Zombies: power and death, the single kill report, the hurt cry, the strike reach, the fixed
// destination and headshots, on the real zombie template in a small baked level.
#include <gtest/gtest.h>

#include "enemies/AI_For_Zombie.h"
#include "enemies/EnemyTestWorld.h"
#include "enemies/HeadShoot.h"
#include "enemies/Sample.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "player/FPSPlayer.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

using enemytest::World;

namespace {

// Looks its components up at each call instead of keeping pointers. The accessors go through the
// reference unchecked, so once the zombie may be gone only the reference itself can be tested.
struct Zombie {
  eng::Ref<eng::Object> obj;
  AI_For_Zombie* ai() const { return obj->getComponent<AI_For_Zombie>(); }
  eng::Animator* anim() const { return obj->getComponent<eng::Animator>(); }
  eng::AudioSource* voice() const { return obj->getComponent<eng::AudioSource>(); }
  HeadShoot* head() const { return obj->getComponentInChildren<HeadShoot>(); }
};

Zombie zombieAt(World& w, eng::Vec3 pos) {
  return Zombie{w.spawn("@templates/zombie", pos)};
}

TEST(Zombie, PowerAtOrBelowZeroKillsOnceAndLaterDamageChangesNothing) {
  struct Case {
    std::vector<float> hits;
    bool dead;
  };
  const Case cases[] = {
      {{100}, true},     // damage equal to the power kills
      {{60, 40}, true},  // two hits adding up to exactly the power
      {{99.5f}, false},
      {{100, 100, 50}, true},  // a second lethal hit and more: still one kill
  };
  for (const Case& c : cases) {
    World w;
    Zombie z = zombieAt(w, {0, 0, 0});
    w.frame();
    // All hits land within one frame, so the guard against a second kill has to work at once and
    // cannot wait for an update.
    for (float d : c.hits) z.ai()->ApplyDemange(d);
    if (c.dead) z.obj->getComponent<Sample>()->applyDamage(500);  // a blast on the corpse
    w.frame();
    EXPECT_EQ(z.ai()->Is_zombie_kill, c.dead);
    EXPECT_EQ(PlayerPref::KillEnemy, c.dead ? 1 : 0);
    // The lifetime total is stored apart from the mission's count, and a repeated death report
    // would spoil both.
    EXPECT_EQ(w.storedInt(std::string(keys::TotalEnemiesKillsInAllMissions)), c.dead ? 1 : 0);
    if (c.dead) {
      // The corpse remains for three seconds, so its collider and its walking must stop at the
      // death, not at the removal.
      EXPECT_FALSE(z.obj->getComponent<eng::CapsuleCollider>()->enabled());
      EXPECT_TRUE(z.ai()->nav->isStopped());
      w.run(2.9f);
      EXPECT_TRUE(z.obj) << "removed 3 s after death, not before";
      w.run(0.2f);
      EXPECT_FALSE(z.obj);
    }
  }
}

TEST(Zombie, EveryHitReplaysTheHitReactionButTheHurtCryPlaysOnce) {
  World w;
  Zombie z = zombieAt(w, {0, 0, 0});
  w.frame();
  z.ai()->ApplyDemange(10);
  EXPECT_TRUE(z.anim()->isCurrentState(0, "hit"));
  ASSERT_TRUE(z.voice()->clip());
  EXPECT_EQ(z.voice()->clip()->name(), "zombie_hurt");
  // With the clip cleared, a second cry would show itself by setting one again.
  z.voice()->setClip(nullptr);
  for (int i = 0; i < 3; ++i) {
    // Takes the animator out of the hit state, so that finding it there afterwards proves a fresh
    // start and not the earlier one.
    z.anim()->play("Walk");
    z.ai()->ApplyDemange(10);
    EXPECT_TRUE(z.anim()->isCurrentState(0, "hit")) << "hit " << i;
  }
  EXPECT_FALSE(z.voice()->clip()) << "the hurt cry played again";
  z.anim()->play("Walk");
  // Four hits of 10 have left a power of 60, so this one is lethal.
  z.ai()->ApplyDemange(100);  // lethal: a death state and the death cry, no hit reaction
  EXPECT_FALSE(z.anim()->isCurrentState(0, "hit"));
  EXPECT_TRUE(z.anim()->isCurrentState(0, "death1") || z.anim()->isCurrentState(0, "death2"));
  ASSERT_TRUE(z.voice()->clip());
  EXPECT_EQ(z.voice()->clip()->name(), "zombie_death");
}

TEST(Zombie, SoundSwitchedOffSilencesTheCriesOnly) {
  World w;
  PlayerPref::IsSoundOn = false;
  Zombie z = zombieAt(w, {0, 0, 0});
  w.frame();
  z.ai()->ApplyDemange(10);
  z.ai()->ApplyDemange(100);
  // Neither the hurt cry nor the death cry sets a clip, while the death itself and its count go on
  // as usual.
  EXPECT_FALSE(z.voice()->clip());
  EXPECT_TRUE(z.ai()->Is_zombie_kill);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
}

TEST(Zombie, StrikesAtExactlyTheReachAndNotJustBeyond) {
  // The reach includes its limit: 2.0 m strikes, a millimetre more does not.
  for (float gap : {2.0f, 2.001f}) {
    World w;
    // A bare zombie (no agent) so the distance stays exactly as placed.
    eng::Object* o = eng::World::instance().createEmpty("Z");
    o->transform().setPosition(w.playerObj->transform().position() - eng::Vec3(0, 0, gap));
    auto* ai = o->addComponent<AI_For_Zombie>();
    eng::Ref<eng::Object> ref(o);
    float before = w.player->hitPoints;
    w.frame();
    w.frame();
    const bool strikes = gap <= 2.0f;
    EXPECT_EQ(ai->behavior, strikes ? "default" : "SeeTarget") << gap;
    // Two frames have passed, yet the blow has cost 10 once: after striking, the zombie leaves the
    // state in which it looks for its target.
    EXPECT_FLOAT_EQ(w.player->hitPoints, strikes ? before - 10 : before) << gap;
    w.run(1.1f);
    EXPECT_EQ(static_cast<bool>(ref), !strikes) << "a zombie that struck is removed a second later";
    EXPECT_EQ(PlayerPref::KillEnemy, 0) << "the blow and the removal count no kill";
  }
}

TEST(Zombie, ShotDeadInTheSecondAfterItsBlowCountsOneKill) {
  World w;
  eng::Object* o = eng::World::instance().createEmpty("Z");
  // At 1.5 m it is within the reach of 2 m and strikes on its first frame.
  o->transform().setPosition(w.playerObj->transform().position() - eng::Vec3(0, 0, 1.5f));
  auto* ai = o->addComponent<AI_For_Zombie>();
  w.frame();
  ASSERT_EQ(ai->behavior, "default");
  ai->ApplyDemange(100);
  // Runs past the removal that the blow had already set for one second later; the shot must count
  // once whichever way the body goes.
  w.run(1.2f);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
}

TEST(Zombie, WalksToWhereItsTargetStoodWhenItAppeared) {
  World w;
  eng::Object* marker = eng::World::instance().createEmpty("Marker");
  marker->transform().setPosition({0, 0, 8});
  Zombie z = zombieAt(w, {0, 0, -8});
  // The target has to be set before the first frame, since that is when the destination is fixed.
  z.ai()->Target = marker;  // as a spawner hands it over, right after creating it
  w.frame();
  marker->transform().setPosition({12, 0, -8});  // the target moves away at once
  // The walk is 16 m, from z = -8 to 8, so it needs this long.
  w.run(16);
  ASSERT_TRUE(z.obj);
  eng::Vec3 p = z.obj->transform().position();
  EXPECT_NEAR(z.ai()->nav->destination().z, 8, 0.3f);
  // The wide margin allows for stopping short of the spot, and still excludes the start and the
  // marker's new place, both at z = -8.
  EXPECT_NEAR(p.z, 8, 2.0f) << "it walked to the old spot";
  EXPECT_NEAR(p.x, 0, 1.0f);
  // The marker is now 12 m across and 16 m back from the old spot, 20 m in all, far beyond the
  // reach.
  EXPECT_EQ(z.ai()->behavior, "SeeTarget") << "the target is far from that spot: no strike";
}

TEST(Zombie, HeadshotIsCountedBeforeTheDamageAndTheCorpseYieldsNone) {
  World w;
  // Placed inside a content group, as mission content places them.
  eng::Object* group = eng::World::instance().createEmpty("otherobject");
  Zombie z = zombieAt(w, {0, 0, 0});
  // With a parent above it the zombie is no longer the root of its tree, so a head that took the
  // root for its owner would miss it.
  z.obj->transform().setParent(&group->transform(), true);
  w.frame();
  const std::string headshots(keys::TotalHeadShot);
  z.head()->HeadShotf(40);
  EXPECT_EQ(w.storedInt(headshots), 1);
  EXPECT_FLOAT_EQ(z.ai()->Zombie_power, 60) << "a headshot does the damage of a body hit";
  // Uses up the remaining 60. The shot still counts as a headshot because it is counted while the
  // zombie is alive; in the other order the death would hide it.
  z.head()->HeadShotf(60);  // lethal
  EXPECT_EQ(w.storedInt(headshots), 2);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
  z.head()->HeadShotf(60);
  EXPECT_EQ(w.storedInt(headshots), 2);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
}

TEST(Zombie, WithoutAControllerTheDeathStillRunsInFull) {
  World w(false);
  Zombie z = zombieAt(w, {0, 0, 0});
  w.frame();
  z.head()->HeadShotf(100);
  EXPECT_TRUE(z.ai()->Is_zombie_kill);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
  // The kill is counted without a controller, but the headshot total is not.
  EXPECT_EQ(w.storedInt(std::string(keys::TotalHeadShot)), 0);
}

TEST(Zombie, BothDeathAnimationsOccurAboutHalfTheTime) {
  World w(false);
  int first = 0, n = 120;
  for (int i = 0; i < n; ++i) {
    Zombie z = zombieAt(w, {0, 0, 0});
    // Hit before its first frame, so damage must work on a zombie that has only just been created.
    z.ai()->ApplyDemange(100);
    if (z.anim()->isCurrentState(0, "death1")) ++first;
    eng::World::instance().destroy(z.obj.get());
    // Running a frame after every 20 lets the destroyed zombies be cleared away instead of piling
    // up to 120.
    if (i % 20 == 19) w.frame();
  }
  // The bounds are 30 and 90 of 120. An even choice gives about 60 with a spread of about 5.5, so
  // chance alone will hardly ever fail the test, while a choice that is stuck on one animation
  // will.
  EXPECT_GT(first, n / 4);
  EXPECT_LT(first, 3 * n / 4);
}

}  // namespace
