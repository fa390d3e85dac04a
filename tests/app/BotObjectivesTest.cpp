// The bot's check before it fires past a hostage: the line to its mark and on beyond it, where a
// shot that misses flies, must pass well clear of every hostage still alive.
#include <gtest/gtest.h>

#include "app/BotObjectives.h"
#include "enemies/EnemyTestWorld.h"

using enemytest::World;

TEST(BotObjectives, HoldsFireWhileAHostageIsNearTheLineOrBeyondTheMark) {
  struct Case {
    const char* what;
    eng::Vec3 hostage;
    bool clear;
  };
  // The bot's eye at the origin, its mark 20 m north at chest height.
  for (Case c : {Case{"hostage beside the mark", {0.8f, 0, 20}, false},
                 Case{"hostage 8 m behind the mark, on the line", {0.5f, 0, 28}, false},
                 Case{"hostage half-way, well off the line", {6, 0, 10}, true},
                 Case{"hostage behind the bot", {0, 0, -6}, true},
                 Case{"hostage far beyond the mark", {0, 0, 70}, true}}) {
    SCOPED_TRACE(c.what);
    World w;
    w.spawn("@templates/objective_hostage", c.hostage);
    w.frame();
    EXPECT_EQ(torvane::BotObjectives::clearOfHostages({0, 1.6f, 0}, {0, 1.2f, 20}), c.clear);
  }
}
