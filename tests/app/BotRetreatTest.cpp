// The bot giving ground to zombies: straight away from them where the floor goes on, sideways at
// the floor's edge, not at all while none is close.
#include <gtest/gtest.h>

#include <cmath>

#include "app/BotRetreat.h"
#include "enemies/EnemyTestWorld.h"
#include "platform/nav/NavMeshAgent.h"

using enemytest::World;

TEST(BotRetreat, StepsAwayFromCloseZombiesWhereThereIsRoom) {
  struct Case {
    const char* what;
    eng::Vec3 bot;     // the player's origin, a metre above its feet
    float zombieAhead;  // metres north of the bot (the view looks north)
    bool steps;
    bool sideways;  // the way back is off the floor
  };
  for (Case c : {Case{"a zombie 3 m ahead in the open", {0, 1, 0}, 3, true, false},
                 Case{"a zombie 3 m ahead, the floor's edge behind", {0, 1, -28.8f}, 3, true, true},
                 Case{"a zombie 8 m ahead", {0, 1, 0}, 8, false, false}}) {
    SCOPED_TRACE(c.what);
    World w;
    w.playerObj->transform().setPosition(c.bot);
    eng::Object* z = w.spawn("@templates/zombie", {c.bot.x, 0, c.bot.z + c.zombieAhead});
    if (auto* a = z->getComponent<eng::NavMeshAgent>()) a->setEnabled(false);
    w.frame();
    const torvane::BotStep s = torvane::botRetreat(c.bot, {0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(s.on, c.steps);
    if (!c.steps) continue;
    if (c.sideways) {
      EXPECT_GT(std::fabs(s.strafe), 0.5f);
    } else {
      EXPECT_LT(s.forward, -0.9f);
    }
  }
}
