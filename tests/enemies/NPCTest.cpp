// Armed characters on the real soldier templates in a small baked yard: what they see and hear,
// when they fire, how they walk their routes, give up, pick targets by faction and take orders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "enemies/AI.h"
#include "enemies/CharacterDamage.h"
#include "enemies/EnemyTestWorld.h"
#include "enemies/NPCAttack.h"
#include "enemies/NPCRegistry.h"
#include "enemies/WaypointGroup.h"
#include "platform/anim/Animator.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "player/FPSPlayer.h"
#include "player/FPSRigidBodyWalker.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

using enemytest::World;

namespace {

// The yard with the registry on "NPC Manager"; walls given here are baked into the navmesh.
struct Yard {
  explicit Yard(std::vector<std::pair<eng::Vec3, eng::Vec3>> walls = {}) : w(true) {
    eng::World& world = eng::World::instance();
    for (auto& [centre, size] : walls) {
      eng::Object* o = world.createEmpty("Wall");
      o->transform().setPosition(centre);
      o->addComponent<eng::BoxCollider>()->setSize(size);
    }
    if (!walls.empty()) {
      eng::NavMeshBuildSettings settings;
      settings.agentRadius = 0.35f;
      eng::NavMesh::bake(settings);
    }
    registry = world.createEmpty("NPC Manager")->addComponent<NPCRegistry>();
    placePlayer({0, 1, 10});
  }
  void placePlayer(eng::Vec3 p) { w.playerObj->transform().setPosition(p); }
  // A soldier facing `yawDeg` (0 = +z), with its settings changed before it starts.
  AI* soldier(eng::Vec3 pos, float yawDeg = 0, const char* templ = "@templates/soldier",
              const std::function<void(AI&)>& setUp = {}) {
    eng::Object* o = eng::World::instance().instantiateInactive(
        eng::Content::instance().loadTemplate(templ), pos, eng::math::angleAxis(yawDeg, eng::math::kUp));
    AI* ai = o->getComponent<AI>();
    if (setUp) setUp(*ai);
    o->setActive(true);
    return ai;
  }
  // Runs until `done` or `seconds` pass; returns the game time when it became true (or -1).
  float until(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += 0.02f) {
      w.frame();
      if (done()) return eng::Time::time();
    }
    return -1;
  }
  World w;
  NPCRegistry* registry = nullptr;
};

bool inAttack(AI* ai) {
  return ai->AnimatorComponent && ai->AnimatorComponent->currentStateName() == "Attack";
}

}  // namespace

TEST(NPC, GuardIsBlindForASecondThenTurnsAndFiresEachAttackDelayShootTimeAfterItStarts) {
  Yard y;
  // Faced 40 degrees away from the player, 10 m off: within shootRange and in clear view.
  AI* guard = y.soldier({0, 0, 0}, 40);
  NPCAttack* gun = guard->getComponent<NPCAttack>();
  y.w.run(0.9f);
  EXPECT_FALSE(guard->targetVisible);
  EXPECT_EQ(guard->behaviour(), "watch");

  // An attack starts when the character plays "Attack" and sets the attack's end 2 s ahead.
  auto attackStart = [&] { return guard->attackTime - guard->attackAnimLength; };
  float attack1 = y.until([&] { return inAttack(guard); }, 5);
  ASSERT_GT(attack1, 1.0f);
  EXPECT_NEAR(attackStart(), attack1, 0.001f);
  float shot1 = y.until([&] { return gun->shotsTaken == 1; }, 2);
  EXPECT_NEAR(shot1 - attack1, guard->delayShootTime, 0.021f);
  EXPECT_EQ(guard->target.get(), y.w.playerObj);
  // It turned to face the player before firing.
  eng::Vec3 to = y.w.playerObj->transform().position() - guard->transform().position();
  to.y = 0;
  EXPECT_GT(glm::dot(glm::normalize(to), guard->transform().forward()), 0.99f);

  ASSERT_GT(y.until([&] { return attackStart() > shot1; }, 4), 0);
  float attack2 = attackStart();
  float shot2 = y.until([&] { return gun->shotsTaken == 2; }, 2);
  EXPECT_NEAR(shot2 - attack2, guard->delayShootTime, 0.021f);
  EXPECT_GE(attack2 - attack1, guard->attackAnimLength);
  // One shot per attack with the default burst; the player took 10 to 10.5 per hit that landed.
  EXPECT_EQ(gun->shotsTaken, 2);
  // The player took damage to damage + 0.5 for each hit that landed.
  float lost = 100 - y.w.player->hitPoints, d = gun->damage;
  EXPECT_TRUE(lost == 0 || (lost >= d && lost <= d + 0.5f) || (lost >= 2 * d && lost <= 2 * d + 1)) << lost;
}

TEST(NPC, SightAndHearingRules) {
  struct Case {
    const char* name;
    eng::Vec3 player;
    float guardYaw;
    bool wall, sprint, shoot, silenced;
    bool expectSeen, expectHeard;
  };
  const Case cases[] = {
      {"clear view", {0, 1, 10}, 0, false, false, false, false, true, false},
      {"behind a wall", {0, 1, 10}, 0, true, false, false, false, false, false},
      {"behind the guard, walking", {0, 1, -10}, 0, false, false, false, false, false, false},
      {"behind the guard, sprinting", {0, 1, -10}, 0, false, true, false, false, true, false},
      // Heard, it turns on the player and sees it from then on.
      {"behind the guard, unsilenced shot", {0, 1, -10}, 0, false, false, true, false, true, true},
      {"behind the guard, silenced shot", {0, 1, -10}, 0, false, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<eng::Vec3, eng::Vec3>> walls;
    if (c.wall) walls.push_back({{0, 1.5f, 5}, {6, 3, 0.4f}});
    Yard y(walls);
    y.placePlayer(c.player);
    FPSRigidBodyWalker* walker = y.w.playerObj->addComponent<FPSRigidBodyWalker>();
    walker->setEnabled(false);
    walker->sprintActive = c.sprint;
    WeaponBehavior* gun = nullptr;
    if (c.shoot) {
      gun = y.w.playerObj->addComponent<WeaponBehavior>();
      gun->setEnabled(false);
      gun->silentShots = c.silenced;
    }
    AI* guard = y.soldier({0, 0, 0}, c.guardYaw, "@templates/soldier", [&](AI& a) {
      if (gun) a.WeaponBehaviorComponent = gun;
    });
    guard->PlayerWeaponsComponent.reset();
    bool seen = false, heard = false;
    for (int i = 0; i < 200; ++i) {
      if (gun && i == 100) gun->shootStartTime = eng::Time::time();  // a shot at 2 s
      guard->PlayerWeaponsComponent.reset();
      guard->WeaponBehaviorComponent = gun;
      y.w.frame();
      seen = seen || guard->targetVisible;
      heard = heard || guard->heardPlayer;
    }
    EXPECT_EQ(seen, c.expectSeen);
    EXPECT_EQ(heard, c.expectHeard);
    if (!c.expectSeen && !c.expectHeard) {
      EXPECT_EQ(y.w.player->hitPoints, 100);
    }
  }
}

TEST(NPC, CrouchedAndProneDetectionRanges) {
  // Full range 30 m: crouched 0.4 of it (12 m), prone 0.3 (9 m).
  struct Case {
    const char* stance;
    float distance;
    bool detected;
  };
  const Case cases[] = {{"standing", 20, true}, {"crouched", 11, true}, {"crouched", 13, false},
                        {"prone", 8, true},     {"prone", 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stance) + " at " + std::to_string(c.distance));
    Yard y;
    y.placePlayer({0, 1, c.distance});
    FPSRigidBodyWalker* walker = y.w.playerObj->addComponent<FPSRigidBodyWalker>();
    walker->setEnabled(false);
    walker->crouched = std::string(c.stance) == "crouched";
    walker->prone = std::string(c.stance) == "prone";
    AI* guard = y.soldier({0, 0, 0});
    y.w.run(0.5f);
    EXPECT_EQ(guard->target.get() == y.w.playerObj, c.detected);
  }
}

TEST(NPC, RouteIsWalkedBackAndForthAndPatrolOnceStopsAtTheEnd) {
  for (bool once : {false, true}) {
    SCOPED_TRACE(once ? "patrolOnce" : "ping-pong");
    Yard y;
    y.placePlayer({0, 1, 200});  // far out of sight
    eng::World& world = eng::World::instance();
    eng::Object* route = world.createEmpty("Route");
    const char* names[] = {"A", "B", "C"};
    eng::Vec3 at[] = {{-8, 0, 0}, {0, 0, 6}, {8, 0, 0}};
    for (int i = 0; i < 3; ++i) world.createEmpty(names[i], &route->transform())->transform().setPosition(at[i]);
    WaypointGroup* g = route->addComponent<WaypointGroup>();
    AI* walker = y.soldier({-10, 0, -2}, 0, "@templates/soldier", [&](AI& a) {
      a.waypointGroup = g;
      a.patrolOnce = once;
      a.walkSpeed = 3;
    });
    std::string visited;
    eng::Object* last = nullptr;
    for (int i = 0; i < 60 * 50 && visited.size() < 5; ++i) {
      y.w.frame();
      eng::Object* cur = walker->curWayPoint.get();
      if (cur != last && last) visited += last->name();
      last = cur;
      if (once && walker->behaviour() == "watch") break;
    }
    if (!once) {
      EXPECT_EQ(visited, "ABCBA");
    } else {
      EXPECT_EQ(visited, "AB");
      EXPECT_EQ(walker->behaviour(), "watch");
      EXPECT_EQ(walker->curWayPoint.get()->name(), "C");
      EXPECT_LT(glm::distance(walker->startPosition, at[2]), 0.01f);
    }
  }
}

TEST(NPC, GivesUpSixSecondsAfterTheLastSightingAndWalksHome) {
  // A closed pen the guard cannot enter or see into.
  Yard y({{{20, 1.5f, 14}, {6, 3, 0.4f}}, {{20, 1.5f, 20}, {6, 3, 0.4f}},
          {{17, 1.5f, 17}, {0.4f, 3, 6}}, {{23, 1.5f, 17}, {0.4f, 3, 6}}});
  AI* guard = y.soldier({0, 0, 0});
  ASSERT_GT(y.until([&] { return guard->targetVisible; }, 4), 0);
  // The player slips into the pen.
  y.placePlayer({20, 1, 17});
  float lastSeen = eng::Time::time();
  float gaveUp = y.until([&] {
    if (guard->targetVisible) lastSeen = eng::Time::time();
    return !guard->target;
  }, 12);
  ASSERT_GT(gaveUp, 0);
  EXPECT_NEAR(gaveUp - lastSeen, guard->attackTimeoutSeconds, 0.35f);
  y.w.run(25);
  EXPECT_LT(glm::distance(guard->transform().position(), guard->startPosition), guard->pickNextDestDist);
  EXPECT_EQ(guard->behaviour(), "watch");
}

TEST(NPC, FactionsChooseTheirTargets) {
  EXPECT_FALSE(NPCRegistry::mayTargetPlayer(1));
  EXPECT_TRUE(NPCRegistry::fights(1, 2) && NPCRegistry::fights(1, 3) && !NPCRegistry::fights(1, 1));
  EXPECT_TRUE(NPCRegistry::fights(2, 3) && NPCRegistry::fights(3, 2) && !NPCRegistry::fights(3, 3));

  // An ally with the player in clear view and nothing else around never takes the player.
  {
    Yard y;
    AI* ally = y.soldier({0, 0, 0}, 0, "@templates/soldier_ally");
    y.w.run(4);
    EXPECT_FALSE(ally->target);
    EXPECT_EQ(y.w.player->hitPoints, 100);
  }
  // Allies also take on the walking dead; enemy soldiers leave them alone.
  {
    Yard y;
    y.placePlayer({0, 1, 300});
    eng::Object* zombie = y.w.spawn("@templates/zombie", {0, 0, 12});
    AI* ally = y.soldier({0, 0, -10}, 0, "@templates/soldier_ally");
    AI* enemy = y.soldier({0, 0, 30}, 180);  // near the zombie, beyond the ally's reach
    y.w.run(1);
    EXPECT_EQ(ally->target.get(), zombie);
    EXPECT_NE(enemy->target.get(), zombie);
  }
  // Factions 2 and 3 fight each other while the player is far away.
  {
    Yard y;
    y.placePlayer({0, 1, 300});
    AI* red = y.soldier({-6, 0, 0}, 90);
    AI* brown = y.soldier({6, 0, 0}, -90, "@templates/soldier_rogue");
    y.w.run(8);
    EXPECT_EQ(red->target.get(), &brown->gameObject());
    EXPECT_EQ(brown->target.get(), &red->gameObject());
    float hurt = (100 - red->CharacterDamageComponent->hitPoints) + (100 - brown->CharacterDamageComponent->hitPoints);
    EXPECT_GT(hurt, 0);
  }
}

TEST(NPC, OffTheNavmeshItLogsAndStaysInert) {
  Yard y;
  std::vector<std::string> lines;
  int sink = eng::Log::addSink([&](const eng::LogLine& l) { lines.emplace_back(l.text); });
  AI* lost = y.soldier({200, 0, 200});
  y.w.run(2);
  eng::Log::removeSink(sink);
  EXPECT_TRUE(lost->inert());
  EXPECT_EQ(lost->behaviour(), "");
  bool logged = false;
  for (auto& l : lines)
    logged = logged || l.find("<color=red>NPC can't find Navmesh:</color> Please bake Navmesh") == 0;
  EXPECT_TRUE(logged);
}

TEST(NPC, AllyOrdersFollowStayAndMoveThere) {
  Yard y;
  y.placePlayer({0, 1, 12});
  AI* ally = y.soldier({0, 0, 0}, 0, "@templates/soldier_ally");
  y.w.run(1.5f);
  // The use ray meets a body part: the order reaches the AI on the character's root.
  eng::Object* arm = &ally->transform().findDeep("ForearmR")->gameObject();
  EXPECT_EQ(FPSPlayer::commandableCharacter(*arm), ally);
  EXPECT_EQ(FPSPlayer::commandableCharacter(*y.w.playerObj), nullptr);

  ally->CommandNPC();
  EXPECT_TRUE(ally->followPlayer);
  ally->CommandNPC();  // within 0.5 s: ignored
  EXPECT_TRUE(ally->followPlayer);
  y.w.run(6);
  EXPECT_LT(glm::distance(ally->transform().position(), y.w.playerObj->transform().position()), 4.0f);

  ally->CommandNPC();
  EXPECT_FALSE(ally->followPlayer);
  eng::Vec3 held = ally->transform().position();
  y.placePlayer({10, 1, 0});
  y.w.run(4);
  EXPECT_LT(glm::distance(ally->transform().position(), held), 0.5f) << "holds its position";

  // A move order goes only to followers.
  y.registry->MoveFolowingNpcs({-8, 0, 8});
  EXPECT_FALSE(ally->orderedMove);
  ally->CommandNPC();
  y.registry->MoveFolowingNpcs({-8, 0, 8});
  EXPECT_TRUE(ally->orderedMove);
  EXPECT_FALSE(ally->followPlayer);
  y.w.run(8);
  EXPECT_LT(glm::distance(ally->transform().position(), eng::Vec3(-8, 0, 8)), ally->pickNextDestDist);
}

TEST(NPC, ShotsStopAtWallsAndDealTenToTenAndAHalf) {
  for (bool wall : {false, true}) {
    SCOPED_TRACE(wall ? "wall" : "open");
    std::vector<std::pair<eng::Vec3, eng::Vec3>> walls;
    if (wall) walls.push_back({{0, 1.5f, 4}, {6, 3, 0.4f}});
    Yard y(walls);
    y.placePlayer({0, 1, 2.2f});  // within 2.5 m: the shot goes exactly to the aim point
    AI* guard = y.soldier({0, 0, 0});
    NPCAttack* gun = guard->getComponent<NPCAttack>();
    y.w.frame();
    guard->stopAllRoutines();
    y.placePlayer({0, 1, wall ? 8.0f : 2.2f});
    y.w.frame();
    guard->target = y.w.playerObj;
    guard->lastVisibleTargetPosition = y.w.playerObj->transform().position() + eng::Vec3(0, 0.5f, 0);
    gun->inaccuracy = 0;
    gun->damage = 10;  // the gun's own default (the soldier templates tune it)
    for (int i = 0; i < 5; ++i) {
      gun->FireOneShot();
      float lost = 100 - y.w.player->hitPoints;
      if (wall) {
        EXPECT_EQ(lost, 0);
      } else {
        EXPECT_GE(lost, 10.0f * (i + 1));
        EXPECT_LE(lost, 10.5f * (i + 1));
      }
    }
  }
}

TEST(NPC, RandomSpawnChanceRemovesBeforeRegisteringAndAnAllyDeathIsNoKill) {
  Yard y;
  y.placePlayer({0, 1, 200});
  AI* gone = y.soldier({0, 0, 0}, 0, "@templates/soldier", [](AI& a) { a.randomSpawnChance = 0; });
  EXPECT_TRUE(gone->removedBeforeStart());
  EXPECT_TRUE(y.registry->Npcs.empty());
  y.w.frame();

  AI* ally = y.soldier({3, 0, 0}, 0, "@templates/soldier_ally");
  AI* enemy = y.soldier({-3, 0, 0});
  EXPECT_EQ(y.registry->Npcs.size(), 2u);
  y.w.frame();
  ally->CharacterDamageComponent->ApplyDamage(200, {}, {}, nullptr, false, false, nullptr, 0);
  EXPECT_EQ(PlayerPref::KillEnemy, 0);
  enemy->CharacterDamageComponent->ApplyDamage(200, {}, {}, nullptr, true, false, nullptr, 0);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
  EXPECT_TRUE(y.registry->Npcs.empty());
}
