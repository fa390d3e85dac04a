// The bot against a soldier: with a shotgun it takes the fight in close, where the pellets land,
// unless zombies are about; with a precise gun it holds its distance.
#include <gtest/gtest.h>

#include "app/BotCombat.h"
#include "enemies/AI.h"
#include "enemies/EnemyTestWorld.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

TEST(BotCombat, WalksInOnASoldierWithAShotgunUnlessZombiesAreAbout) {
  struct Case {
    const char* what;
    int pellets;
    bool zombieNear;
    bool walksIn;
  };
  for (Case c : {Case{"a shotgun", 8, false, true},
                 Case{"a sniper", 1, false, false},
                 Case{"a shotgun, a zombie about", 8, true, false}}) {
    SCOPED_TRACE(c.what);
    enemytest::World w;
    w.playerObj->transform().setPosition({0, 1, 0});
    eng::Object* soldier = eng::World::instance().createEmpty("Soldier");
    soldier->setActive(false);
    soldier->addComponent<AI>();
    soldier->transform().setPosition({0, 0, 8});
    if (c.zombieNear)
      if (auto* a = w.spawn("@templates/zombie", {10, 0, -6})->getComponent<eng::NavMeshAgent>()) a->setEnabled(false);
    eng::Object* gun = eng::World::instance().createEmpty("Gun");
    gun->setActive(false);
    auto* b = gun->addComponent<WeaponBehavior>();
    b->haveWeapon = true;
    b->bulletsLeft = 5;
    b->projectileCount = c.pellets;
    PlayerPref::CurrentGun = gun;
    w.frame();
    const torvane::BotMove m = torvane::botCombatMove(*soldier, 8.0f, true, *w.playerObj, 1.0f);
    EXPECT_EQ(m.override && m.forward > 0, c.walksIn);
  }
  PlayerPref::CurrentGun = nullptr;
}
