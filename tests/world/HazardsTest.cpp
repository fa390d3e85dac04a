// Mines, their lights, breakables, fruit, gas and pits on the real hazard templates.
#include <gtest/gtest.h>

#include "enemies/AI_For_Zombie.h"
#include "enemies/CharacterDamage.h"
#include "enemies/EnemyTestWorld.h"
#include "platform/core/RunReport.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "player/FPSPlayer.h"
#include "profile/PlayerPref.h"
#include "world/AppleFall.h"
#include "world/BreakableObject.h"
#include "world/DamageZone.h"
#include "world/ExplosiveObject.h"
#include "world/MineExplosion.h"

using enemytest::World;

namespace {
// Bit n stands for layer n: 1 + 2 + 512 + 1024 + 8192 + 2^18 + 2^23 + 2^24 = 25437699. A layer
// added to the mask has to be added to the sum.
constexpr uint32_t kBulletMask = 25437699;  // the weapons' mask: layers 0, 1, 9, 10, 13, 18, 23, 24
constexpr uint32_t kSightMask = 1059841;    // characters' sight: layers 0, 10, 11, 13, 20

// Looks up a number in the run report and gives -1 when the name is absent, so the tests read >= 0
// as recorded and < 0 as not recorded. A field holding another type than double makes std::get
// throw.
double event(const char* name) {
  const auto& f = eng::RunReport::fields();
  auto it = f.find(name);
  return it == f.end() ? -1.0 : std::get<double>(it->second);
}

// The player is a moving body in a mission; a kinematic one is enough to set off triggers here.
void makePlayerABody(World& w, eng::Vec3 at) {
  w.playerObj->transform().setPosition(at);
  auto* rb = w.playerObj->addComponent<eng::Rigidbody>();
  // Kinematic, so gravity doesn't pull the player away from the spot the test chose.
  rb->setIsKinematic(true);
}

// Returns the MineExplosion on the template's root; the child named Radius carries another one,
// which answers damage differently.
MineExplosion* mineAt(World& w, eng::Vec3 at) {
  return w.spawn("@templates/hazard_mine", at)->getComponent<MineExplosion>();
}
}  // namespace

TEST(Hazards, TriggerVolumesStayOutOfBulletsAndSight) {
  World w;
  eng::Object* mine = w.spawn("@templates/hazard_mine", {0, 0, 0});
  eng::Object* gas = w.spawn("@templates/hazard_gas", {0, 0, 6});
  eng::Object* pit = w.spawn("@templates/hazard_pit", {0, 0, 12});
  w.frame();
  for (eng::Object* hazard : {mine, gas, pit}) {
    SCOPED_TRACE(hazard->name());
    // A shot or a look along the ground through the volume passes it by.
    const eng::Vec3 p = hazard->transform().position();
    for (uint32_t mask : {kBulletMask, kSightMask}) {
      // The ray starts 5 m to one side and runs 10 m along x, so it crosses right over the
      // hazard's centre at 0.6 m. The hazards stand 6 m apart along z, which keeps their rays
      // apart.
      auto hit = eng::Physics::raycast(p + eng::Vec3(-5, 0.6f, 0), {1, 0, 0}, 10, mask);
      // No hit passes, and so does a hit on something solid; a trigger collider fails. The message
      // reads hit only on failure, when there is one.
      EXPECT_TRUE(!hit || !hit->collider->isTrigger()) << hit->collider->gameObject().path();
    }
  }
}

TEST(Hazards, ASteppedOnMineBeepsThenBlastsWhatIsInLineAndSetsOffTheNextMine) {
  World w;
  MineExplosion* stepped = mineAt(w, {0, 0, 0});
  MineExplosion* next = mineAt(w, {1.2f, 0, 0});  // within 1.5 x 1 m
  // Beyond a chain as well: the next mine's blast ends at about 1.2 + 1.5 = 2.7 m.
  MineExplosion* far = mineAt(w, {6, 0, 0});
  eng::Object* zombie = w.spawn("@templates/zombie", {-1.3f, 0, -0.4f});  // out of the player's reach
  w.frame();
  EXPECT_FLOAT_EQ(stepped->radius, 1.0f);
  // Horizontally 0.95 m from the mine (the root of 0.09 + 0.81), just inside the radius of 1.
  makePlayerABody(w, {0.3f, 0.9f, 0.9f});
  w.frame();
  EXPECT_TRUE(stepped->triggered);
  EXPECT_GE(event("events.mine_beep"), 0);
  EXPECT_EQ(w.player->hitPoints, 100);  // the beep first
  w.run(0.24f);
  EXPECT_LT(w.player->hitPoints, 1);    // full 200, no fall-off
  EXPECT_TRUE(zombie->getComponent<AI_For_Zombie>()->Is_zombie_kill);
  EXPECT_TRUE(next->detonated);
  EXPECT_FALSE(far->detonated);
}

TEST(Hazards, AShotMineDoesNotBeepAndStillBlastsWhenItsDelayOutlastsTheRemoval) {
  World w;
  MineExplosion* mine = mineAt(w, {0, 0, 0});
  mine->damageDelay = 0.6f;  // longer than the removal after the explosion
  w.playerObj->transform().setPosition({0, 0.9f, 1.0f});
  // The trigger sphere is a child with its own MineExplosion. If that component is missing this
  // yields null, and the assertion below ends the test before the pointer is used.
  eng::Object* trigger = mine->gameObject().transform().find("Radius")->gameObject().getComponent<MineExplosion>()
                             ? &mine->gameObject().transform().find("Radius")->gameObject()
                             : nullptr;
  ASSERT_NE(trigger, nullptr);
  w.frame();
  // Empties the report so that the events looked up below can come only from the shot.
  eng::RunReport::clear();
  trigger->getComponent<MineExplosion>()->ApplyDamageAmount(50);  // shooting the sphere does nothing
  EXPECT_FALSE(mine->detonated);
  // The Ref turns false once the object is destroyed, which lets the test watch the removal
  // without touching the raw mine pointer afterwards.
  eng::Ref<eng::Object> ref(&mine->gameObject());
  // One point on the mine itself is enough, where 50 on its sphere did nothing.
  mine->ApplyDamageAmount(1);
  w.frame();
  EXPECT_FALSE(mine->triggered);
  EXPECT_LT(event("events.mine_beep"), 0);
  EXPECT_GE(event("events.mine_explosion"), 0);
  EXPECT_TRUE(mine->audioPlayed);
  w.run(0.4f);
  EXPECT_TRUE(ref);  // still there: its blast is yet to come
  EXPECT_EQ(w.player->hitPoints, 100);
  // About 0.7 s since the shot, past the delay of 0.6.
  w.run(0.3f);
  EXPECT_LT(w.player->hitPoints, 1);
  w.run(1.0f);
  EXPECT_FALSE(ref);
}

TEST(Hazards, MineLightRaisesTheMinesWarningWithinNineMetres) {
  World w;
  w.playerObj->transform().setPosition({0, 0, 9.5f});
  w.spawn("@templates/hazard_mine", {0, 0, 0});
  w.run(0.1f);
  EXPECT_FALSE(PlayerPref::isMinesTextShow);
  // The small height hardly counts: the distance is still about 8.9 m, under 9.
  w.playerObj->transform().setPosition({0, 0.08f, 8.9f});
  w.frame();
  EXPECT_TRUE(PlayerPref::isMinesTextShow);
}

TEST(Hazards, ABarrelBlastSetsOffTheNextBarrelAndOnlyCostsThePlayerHisArmour) {
  World w;
  eng::Object* a = w.spawn("@templates/hazard_barrel", {0, 0, 0});
  eng::Object* b = w.spawn("@templates/hazard_barrel", {3, 0, 0});
  w.playerObj->transform().setPosition({0, 0.9f, 3});
  PlayerPref::IsPickArmor = true;
  w.frame();
  a->getComponent<ExplosiveObject>()->ApplyDamageAmount(100);
  // Long enough for the first blast to land and set off the second barrel, 3 m away.
  w.run(0.3f);
  EXPECT_TRUE(b->getComponent<ExplosiveObject>()->detonated);
  EXPECT_FALSE(PlayerPref::IsPickArmor);
  EXPECT_EQ(w.player->hitPoints, 100);
}

TEST(Hazards, ABreakableBreaksAt150AndGoesWhenItsParticlesEnd) {
  World w;
  eng::Object* pane = w.spawn("@templates/hazard_glass", {0, 0, 0});
  auto* glass = pane->getComponentInChildren<BreakableObject>();
  eng::Ref<eng::Object> glassObj(&glass->gameObject());
  glass->ApplyDamageAmount(149);
  EXPECT_FALSE(glass->broken);
  // Damage adds up: 149 + 1 reaches 150, though this hit alone is tiny.
  glass->ApplyDamageAmount(1);
  EXPECT_TRUE(glass->broken);
  // The collider goes off at the break, while the object itself stays until the shards are done.
  EXPECT_FALSE(glass->getComponent<eng::BoxCollider>()->enabled());
  EXPECT_GT(glass->breakParticles->particleCount(), 0);
  w.frame();
  EXPECT_TRUE(glassObj);
  w.run(2.0f);  // the shards live 0.8..1.6 s
  EXPECT_FALSE(glassObj);
}

TEST(Hazards, ABreakableWithoutParticlesGoesAtOnce) {
  World w;
  eng::Object* o = eng::World::instance().createEmpty("Crate");
  o->addComponent<eng::BoxCollider>();
  auto* b = o->addComponent<BreakableObject>();
  eng::Ref<eng::Object> ref(o);
  w.frame();
  // No breakParticles are set here, so there is nothing to wait for and one frame is enough for
  // the removal.
  b->ApplyDamageAmount(200);
  w.frame();
  EXPECT_FALSE(ref);
}

TEST(Hazards, FruitFallsOnceWhenHit) {
  World w;
  eng::Object* apple = w.spawn("@templates/hazard_fruit", {0, 3, 0});
  auto* rb = apple->getComponent<eng::Rigidbody>();
  w.run(0.2f);
  EXPECT_NEAR(apple->transform().position().y, 3, 1e-3);
  // Any small hit will do; until then the apple hung still for 0.2 s with gravity off.
  apple->getComponent<AppleFall>()->ApplyDamageAmount(0.1f);
  EXPECT_TRUE(rb->useGravity());
  // Half a second of free fall is about 1.2 m, from 3 down to roughly 1.8, well below the 2.5
  // checked.
  w.run(0.5f);
  EXPECT_LT(apple->transform().position().y, 2.5f);
}

TEST(Hazards, GasHitsOncePerDelayWhoeverComesFirst) {
  World w;
  eng::Object* gas = w.spawn("@templates/hazard_gas", {0, 0, 0});
  // A zombie at one side of the cloud, held there, and the player at the other.
  eng::Object* zombie = w.spawn("@templates/zombie", {-2.5f, 0, -2.5f});
  eng::Object* far = eng::World::instance().createEmpty("FarAway");
  far->transform().setPosition({0, 0, 200});
  // With a target 200 m off and its agent disabled, the zombie neither goes for the player nor
  // walks out of the gas.
  zombie->getComponent<AI_For_Zombie>()->Target = far;
  zombie->getComponent<eng::NavMeshAgent>()->setEnabled(false);
  makePlayerABody(w, {2.5f, 0.9f, 2.5f});
  auto* zone = gas->getComponentInChildren<DamageZone>();
  auto* z = zombie->getComponent<AI_For_Zombie>();
  w.run(1.0f);
  // Either of the two may be hit first, so the losses are added together; both start from 100.
  const float lost = (100 - w.player->hitPoints) + (100 - z->Zombie_power);
  EXPECT_FLOAT_EQ(lost, 1);  // one hit so far, to one of them
  w.run(6.0f);                // 7 s: hits at ~0, 1.75, 3.5, 5.25, 7.0
  const float lostLater = (100 - w.player->hitPoints) + (100 - z->Zombie_power);
  EXPECT_GE(lostLater, 4);
  // The fifth hit falls right at the end of the 7 s, so 4 and 5 are both accepted.
  EXPECT_LE(lostLater, 5);
  // With the player out of it, the gas gets to the zombie.
  w.playerObj->transform().setPosition({20, 0.9f, 20});
  // Longer than the 1.75 s delay, so at least one hit comes due while the zombie is alone in the
  // cloud.
  w.run(2.0f);
  EXPECT_LT(z->Zombie_power, 100);
  EXPECT_FLOAT_EQ(zone->delay, 1.75f);
}

TEST(Hazards, APitKillsThePlayerThroughArmourAndCharactersThroughTheirDamage) {
  World w;
  w.spawn("@templates/hazard_pit", {0, 0, 0});
  // Soldier and crate start well away from the pit and are moved in after the first frame, once
  // everything is set up.
  eng::Object* soldier = w.spawn("@templates/soldier", {8, 0, 0});
  eng::Object* crate = eng::World::instance().createEmpty("Crate");
  crate->transform().setPosition({6, 0.5f, 6});
  crate->addComponent<eng::BoxCollider>();
  crate->addComponent<eng::Rigidbody>();
  w.frame();
  PlayerPref::IsPickArmor = true;
  makePlayerABody(w, {0.5f, 0.9f, 0.5f});
  soldier->transform().setPosition({-0.5f, 0, 0});
  crate->transform().setPosition({0.5f, 0.5f, -0.5f});
  w.run(0.1f);
  EXPECT_LT(w.player->hitPoints, 1);
  EXPECT_TRUE(PlayerPref::IsPickArmor);  // the armour itself is left as it was
  // Dead as a whole (its kill counted), not a body part switched off.
  EXPECT_LE(soldier->getComponent<CharacterDamage>()->hitPoints, 0);
  // Exactly one, however many of the soldier's colliders touch the pit.
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
  for (auto* part : soldier->getComponentsInChildren<eng::Collider>(true)) EXPECT_TRUE(part->gameObject().activeSelf());
  // The crate has a body but no CharacterDamage to take the hit, so it is simply switched off.
  EXPECT_FALSE(crate->activeSelf());
}
