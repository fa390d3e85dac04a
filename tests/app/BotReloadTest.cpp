// When the bot reloads: an empty gun at once, a magazine that is not full only while nothing is in
// sight, and while a reload runs (or an empty gun waits for one) it keeps out of a sprint.
#include <gtest/gtest.h>

#include "app/BotReload.h"
#include "platform/ui/TouchInput.h"
#include "player/WeaponTestSupport.h"
#include "profile/PlayerPref.h"

TEST(BotReload, ReloadsAnEmptyGunAtOnceAndTopsUpOnlyOutOfSight) {
  struct Case {
    const char* what;
    int magazine, reserve;
    bool inSight, reloading;
    bool reload, holdSprint;
  };
  for (Case c : {Case{"empty, in a fight", 0, 20, true, false, true, true},
                 Case{"empty, nothing in sight", 0, 20, false, false, true, true},
                 Case{"two left, nothing in sight", 2, 20, false, false, true, false},
                 Case{"two left, in a fight", 2, 20, true, false, false, false},
                 Case{"full", 5, 20, false, false, false, false},
                 Case{"two left, no reserve", 2, 0, false, false, false, false},
                 Case{"empty, no reserve", 0, 0, false, false, false, false},
                 Case{"reloading", 0, 20, false, true, false, true}}) {
    SCOPED_TRACE(c.what);
    weapontest::Rig rig;
    eng::TouchInput::reset();
    WeaponBehavior* w = rig.loneWeapon();
    w->bulletsPerClip = w->bulletsToReload = 5;
    w->bulletsLeft = c.magazine;
    w->ammo = c.reserve;
    w->setReloading(c.reloading);
    PlayerPref::CurrentGun = &w->gameObject();
    torvane::BotReload bot;
    const torvane::BotReloadStep step = bot.frame(10.0f, c.inSight);
    EXPECT_EQ(step.reload, c.reload);
    EXPECT_EQ(step.holdSprint, c.holdSprint);
    eng::TouchInput::sample();
    EXPECT_EQ(eng::TouchInput::buttonDown("Reload"), c.reload);
    // A press the weapon refused (right after the last shot) is tried again a second later.
    if (!c.reload) continue;
    bot.frame(10.5f, c.inSight);
    eng::TouchInput::sample();
    EXPECT_FALSE(eng::TouchInput::buttonDown("Reload"));
    bot.frame(11.0f, c.inSight);
    eng::TouchInput::sample();
    EXPECT_TRUE(eng::TouchInput::buttonDown("Reload"));
  }
  eng::TouchInput::reset();
}
