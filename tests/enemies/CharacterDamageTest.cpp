// Armed characters' damage and death on the real soldier templates: the single kill, retaliation,
// backstabs, part multipliers, the three death forms, the body remover and the health bar.
#include <gtest/gtest.h>

#include "enemies/AI.h"
#include "enemies/CharacterDamage.h"
#include "enemies/EnemyTestWorld.h"
#include "enemies/FacingtoCanera.h"
#include "enemies/LocationDamage.h"
#include "enemies/RemoveBody.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TextMesh.h"
#include "player/FPSPlayer.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

using enemytest::World;

namespace {

// Holds a spawned character and looks its components up on each call. The accessors go through
// obj, so they can be used only while the character exists; obj itself tests false once it has
// been removed.
struct Soldier {
  eng::Ref<eng::Object> obj;
  CharacterDamage* dmg() const { return obj->getComponent<CharacterDamage>(); }
  AI* ai() const { return obj->getComponent<AI>(); }
  // Returns null when nothing has that name or the object found has no LocationDamage.
  LocationDamage* part(const char* name) const {
    eng::Transform* t = obj->transform().findDeep(name);
    return t ? t->gameObject().getComponent<LocationDamage>() : nullptr;
  }
  eng::Animator* anim() const {
    return obj->transform().find("Model")->gameObject().getComponent<eng::Animator>();
  }
  // A plain hit from the player standing 5 m in front.
  void shoot(float damage, bool isPlayer = true, bool explosion = false,
             eng::Transform* attacker = nullptr) const {
    // The shot starts 1.4 m above the root and 5 m along -z, and travels toward +z however the
    // soldier is turned.
    eng::Vec3 from = obj->transform().position() + eng::Vec3(0, 1.4f, -5);
    dmg()->ApplyDamage(damage, {0, 0, 1}, from, attacker, isPlayer, explosion, nullptr, 0);
  }
};

Soldier soldierAt(World& w, const char* templ = "@templates/soldier", eng::Vec3 pos = {0, 0, 0}) {
  Soldier s{w.spawn(templ, pos)};
  // Random death forms off: each test picks its own.
  s.dmg()->IsUseRandomAnimation = false;
  // Only the plain soldier may fall as a ragdoll; the animated and swap templates must take their
  // own death form.
  s.dmg()->DoNotUsetRegdoll = std::string(templ) != "@templates/soldier";
  return s;
}

TEST(CharacterDamage, HitToExactlyZeroKillsAndFurtherHitsCountNoSecondKill) {
  World w;
  Soldier s = soldierAt(w);
  w.frame();
  s.shoot(60);
  // 100 - 60 leaves 40, and this hit takes exactly that, so the case is reaching 0 and not passing
  // below it.
  s.shoot(40);
  EXPECT_EQ(s.dmg()->hitPoints, 0);
  EXPECT_EQ(s.obj->name(), "Deadbody");
  // The dead body is hit once directly and once through a part, since either path could count a
  // second kill.
  s.shoot(40);
  s.part("Head")->ApplyDamage(100, {0, 0, 1}, {0, 1, -5}, nullptr, true, false);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
  EXPECT_EQ(w.storedInt(std::string(keys::TotalEnemiesKillsInAllMissions)), 1);
}

TEST(CharacterDamage, RetaliatesOnceWhenHitPointsBeforeTheHitAreBelow65Percent) {
  World w;
  Soldier s = soldierAt(w);
  w.frame();
  eng::Transform* attacker = &w.playerObj->transform();
  s.shoot(30, true, false, attacker);  // from 100%: no
  s.shoot(5, true, false, attacker);   // from 70%: no
  EXPECT_FALSE(s.ai()->damaged);
  s.shoot(5, true, false, attacker);  // from 65% exactly: not below
  EXPECT_FALSE(s.ai()->damaged);
  s.shoot(5, true, false, attacker);  // from 60%: turns on the player
  EXPECT_TRUE(s.ai()->damaged);
  EXPECT_TRUE(s.ai()->playerAttacked);
  EXPECT_EQ(s.ai()->target.get(), w.playerObj);
  // Clearing the target makes a second retaliation visible, because it would set the target again.
  s.ai()->target.reset();
  s.shoot(5, true, false, attacker);
  EXPECT_FALSE(s.ai()->target) << "only once";
}

TEST(CharacterDamage, RetaliationSkipsBlastsAnonymousHitsAndOwnFaction) {
  World w;
  Soldier s = soldierAt(w);
  Soldier friendOf = soldierAt(w, "@templates/soldier", {3, 0, 0});
  Soldier foe = soldierAt(w, "@templates/soldier", {-3, 0, 0});
  // The other two soldiers keep the template's faction, so this one becomes the only character
  // here that s may turn on.
  foe.ai()->factionNum = 1;
  w.frame();
  // This leaves 50 of 100, already below the 65% limit, so the refusals that follow come from the
  // kind of hit and not from health.
  s.shoot(50);
  s.shoot(5, false, true, &foe.obj->transform());  // a blast
  s.shoot(5, false, false, nullptr);               // no attacker
  s.shoot(5, false, false, &friendOf.obj->transform());
  EXPECT_FALSE(s.ai()->damaged);
  s.shoot(5, false, false, &foe.obj->transform());
  EXPECT_TRUE(s.ai()->damaged);
  // Turning on another character also takes over its AI component and eye height, which the player
  // case does not check.
  EXPECT_EQ(s.ai()->TargetAIComponent.get(), foe.ai());
  EXPECT_FLOAT_EQ(s.ai()->targetEyeHeight, foe.ai()->eyeHeight);
}

TEST(CharacterDamage, BackstabTakes32TimesOnlyWhenPlainDamageWouldNotKill) {
  struct Case {
    float damage;
    bool behind, swinging;
    float expected;
    bool bulletTime;
  };
  // In the first case 2 * 32 = 64 comes off 100 and leaves 36. Without both the position and the
  // swing, only the plain 2 comes off.
  const Case cases[] = {
      {2, true, true, 100 - 64, true},
      {2, false, true, 98, false},
      {2, true, false, 98, false},
      {100, true, true, 0, false},  // plain damage kills: no multiplier, no bullet time
  };
  for (const Case& c : cases) {
    // Each case gets a new world, because hit points and bullet time would otherwise carry over.
    World w;
    Soldier s = soldierAt(w);
    w.frame();
    // No frame runs between these two settings and the shot, so the hit sees exactly the values
    // set here.
    s.ai()->playerIsBehind = c.behind;
    w.player->weapon.meleeActive = c.swinging;
    s.shoot(c.damage);
    EXPECT_FLOAT_EQ(s.dmg()->hitPoints, c.expected) << c.damage << c.behind << c.swinging;
    EXPECT_EQ(w.player->bulletTimeActive, c.bulletTime);
  }
}

TEST(CharacterDamage, PartMultiplierAppliesToThePlayersAimedHitsOnly) {
  struct Case {
    bool isPlayer, explosion;
    float expected;
  };
  // With a multiplier of 2 the player's aimed hit takes 20 * 2 = 40 and leaves 60; the other three
  // take the plain 20 and leave 80.
  const Case cases[] = {{true, false, 60}, {false, false, 80}, {false, true, 80}, {true, true, 80}};
  for (const Case& c : cases) {
    World w;
    Soldier s = soldierAt(w);
    w.frame();
    LocationDamage* head = s.part("Head");
    // Replaces the template's own multiplier, so the expected numbers do not depend on content
    // tuning.
    head->damageMultiplier = 2.0f;
    head->ApplyDamage(20, {0, 0, 1}, {0, 1.5f, -5}, nullptr, c.isPlayer, c.explosion);
    EXPECT_FLOAT_EQ(s.dmg()->hitPoints, c.expected) << c.isPlayer << c.explosion;
  }
}

TEST(CharacterDamage, KillThroughAPartCountsItsShotAreaAndAPartWithoutCharacterLogs) {
  World w;
  Soldier s = soldierAt(w);
  w.frame();
  s.part("Head")->ApplyDamage(30, {0, 0, 1}, {0, 1.5f, -5}, nullptr, true, false);  // 75 off, alive
  EXPECT_EQ(w.storedInt(std::string(keys::TotalHeadShot)), 0);
  // Another 75 against the remaining 25 kills, and only the killing hit raises the head-shot
  // total.
  s.part("Head")->ApplyDamage(30, {0, 0, 1}, {0, 1.5f, -5}, nullptr, true, false);
  EXPECT_EQ(w.storedInt(std::string(keys::TotalHeadShot)), 1);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);

  Soldier other = soldierAt(w, "@templates/soldier", {4, 0, 0});
  // Without this link the part has no character to pass damage to, so even 500 leaves the hit
  // points at 100.
  other.part("Chest")->AIComponent.reset();
  other.part("Chest")->ApplyDamage(500, {0, 0, 1}, {0, 1.5f, -5}, nullptr, true, false);
  EXPECT_FLOAT_EQ(other.dmg()->hitPoints, 100);
}

TEST(CharacterDamage, HealthBarReadsHitPointsOfTotalAndEmptiesAtDeath) {
  World w;
  Soldier s = soldierAt(w);
  w.frame();
  FacingtoCanera* bar = s.dmg()->healthBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->TextPower->text, "100/100");
  s.shoot(37.5f);
  EXPECT_EQ(bar->TextPower->text, "62.5/100");
  EXPECT_FLOAT_EQ(bar->power, 0.625f);
  // Text and power change with the hit itself, while the bar's z scale is checked only after a
  // frame has run.
  w.frame();
  EXPECT_FLOAT_EQ(bar->transform().localScale().z, 0.625f);
  // The hit is larger than the 62.5 left, yet power must end at 0 and not below.
  s.shoot(100);
  EXPECT_EQ(bar->TextPower->text, "");
  EXPECT_FLOAT_EQ(bar->power, 0);
}

TEST(CharacterDamage, RagdollDeathFreesTheSkeletonAndDropsTheWeapon) {
  World w;
  Soldier s = soldierAt(w);
  w.frame();
  // Kinematic bodies are not moved by physics, so the living soldier is not pulled down by
  // gravity.
  for (auto& b : s.dmg()->bodies) EXPECT_TRUE(b->isKinematic());
  const float hipsBefore = s.obj->transform().findDeep("Hips")->position().y;
  s.shoot(100);
  EXPECT_TRUE(s.dmg()->ragdollActive);
  EXPECT_FALSE(s.ai()->enabled());
  w.frame();
  for (auto& b : s.dmg()->bodies) EXPECT_FALSE(b->isKinematic());
  // The weapon in the hand is hidden and a separate instance, gunInst, takes its place as the
  // dropped one.
  EXPECT_FALSE(s.dmg()->gunObj->activeSelf());
  ASSERT_TRUE(s.dmg()->gunInst);
  w.run(2);
  EXPECT_LT(s.obj->transform().findDeep("Hips")->position().y, hipsBefore - 0.4f) << "the body fell";
  ASSERT_TRUE(s.dmg()->RemoveBodyComponent);
  EXPECT_TRUE(s.dmg()->RemoveBodyComponent->enabled());
}

TEST(CharacterDamage, AnimatedDeathPlaysADeathStateAndKeepsTheBodyPosed) {
  World w;
  Soldier s = soldierAt(w, "@templates/soldier_animated");
  w.frame();
  s.shoot(100);
  w.frame();
  // Either death state is accepted, so the test does not depend on which one is picked.
  EXPECT_TRUE(s.anim()->isCurrentState(0, "death_1") || s.anim()->isCurrentState(0, "death_2"));
  EXPECT_FALSE(s.dmg()->ragdollActive);
  for (auto& b : s.dmg()->bodies) EXPECT_TRUE(b->isKinematic());
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
}

TEST(CharacterDamage, SwapDeathReplacesTheCharacterWithThePreparedBody) {
  World w;
  Soldier s = soldierAt(w, "@templates/soldier_swap", {2, 0, 0});
  w.frame();
  s.shoot(100);
  // The reference must be taken before the next frame, because that frame removes the character
  // and its CharacterDamage with it.
  eng::Ref<eng::Object> dead = s.dmg()->dead;
  w.frame();
  EXPECT_FALSE(s.obj) << "the character is removed";
  ASSERT_TRUE(dead);
  // The soldier was spawned at x = 2 so that a replacement left at the origin would fail here.
  EXPECT_NEAR(dead->transform().position().x, 2, 1e-4f);
  EXPECT_TRUE(dead->transform().findDeep("Chest"));
  // A further second gives any late second kill time to show in the counter.
  w.run(1);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
}

TEST(CharacterDamage, OneBodyOrNoneAlwaysDiesInPlaceNamedDeadbody) {
  // A character with fewer than two bodies must not turn into a ragdoll.
  for (int bodies : {0, 1}) {
    World w;
    eng::Object* o = eng::World::instance().createEmpty("Guard");
    o->addComponent<AI>();
    if (bodies) o->addComponent<eng::Rigidbody>()->setIsKinematic(true);
    auto* d = o->addComponent<CharacterDamage>();
    w.frame();
    d->ApplyDamage(150, {0, 0, 1}, {0, 1, -5}, nullptr, true, false, nullptr, 0);
    EXPECT_EQ(o->name(), "Deadbody");
    EXPECT_FALSE(d->ragdollActive);
    EXPECT_EQ(d->hitPoints, 0);
  }
}

TEST(CharacterDamage, BodyRemoverWaitsForDeathThenClearsTheBody) {
  World w;
  Soldier s = soldierAt(w);
  // With removal switched off the component must still exist, only disabled, since the next check
  // reads it.
  s.dmg()->removeBody = false;
  w.frame();
  EXPECT_FALSE(s.dmg()->RemoveBodyComponent->enabled()) << "off while alive";
  s.dmg()->removeBody = true;
  s.dmg()->bodyStayTime = 0.5f;
  s.shoot(100);
  w.run(0.6f);
  // 0.6 s is past the 0.5 s stay, so removal has begun; the object itself is gone by 0.9 s.
  EXPECT_TRUE(s.dmg()->RemoveBodyComponent->isbodyStartDestroy);
  w.run(0.3f);
  EXPECT_FALSE(s.obj);
  // The puff is an object of its own, so it can still be found after the body has gone.
  EXPECT_TRUE(eng::World::instance().find("DeadbodyPuff")) << "the death particle";
}

}  // namespace
