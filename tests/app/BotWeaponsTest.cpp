// Which gun the bot takes for a fight and which way it steps through the weapon bar to get it, and
// how it learns the kick a gun gives from the jump of its aim at each shot.
#include <gtest/gtest.h>

#include <string>

#include "app/BotWeapons.h"
#include "enemies/AI.h"
#include "platform/core/World.h"
#include "platform/ui/TouchInput.h"
#include "player/PlayerWeapons.h"
#include "player/WeaponTestSupport.h"
#include "profile/PlayerPref.h"

using namespace weapontest;

namespace {
constexpr int kSniper = 2, kShotgun = 4;

// The default pair of a fresh profile: the sniper drawn first, the shotgun second, the knife.
struct Pair {
  Rig rig;
  PlayerWeapons* pw = nullptr;
  Pair() {
    PlayerPref::primarygun = 0;
    PlayerPref::secondarygun = 2;
    for (const char* n : {"Unarmed", "Knife", "Sniper", "M1911", "Shotgun"}) {
      WeaponBehavior* b = rig.addSlot(n);
      b->bulletsLeft = 5;
      b->ammo = 20;
      const std::string name = n;
      if (name == "Unarmed") b->unarmed = true;
      if (name == "Knife") {
        b->haveWeapon = true;
        b->melee.meleeSwingDelay = 0.25f;
      }
      if (name == "Sniper") b->shotSpread = 0.005f;
      if (name == "Shotgun") {
        b->projectileCount = 8;
        b->shotSpread = 0.08f;
      }
    }
    pw = rig.holder->addComponent<PlayerWeapons>();
    pw->playerObj = rig.player;
    rig.activate();
    rig.seconds(2.5f);  // weapons take input 2 s after the level loads
  }
  void draw(int slot) {
    pw->selectWeapon(slot);
    rig.seconds(1.5f);
  }
};

// What the bot presses for a fight, after the wish has settled.
std::string pressFor(torvane::BotWeapons& bot, const torvane::BotWeaponNeed& need) {
  eng::TouchInput::reset();
  bot.frame(10.0f, need);
  bot.frame(10.5f, need);
  eng::TouchInput::sample();
  for (const char* b : {"Select Next Weapon", "Select Previous Weapon"})
    if (eng::TouchInput::buttonDown(b)) return b;
  return "none";
}
}  // namespace

TEST(BotWeapons, TakesPelletsForZombiesAtHandAndThePreciseGunForSoldiersAndFarEnemies) {
  struct Case {
    const char* what;
    bool soldier;
    float distance;
    int zombiesNear;
    int inHand;
    bool shotgunDry;
    const char* press;
  };
  for (Case c : {Case{"a zombie close, the sniper in hand", false, 5, 1, kSniper, false, "Select Next Weapon"},
                 Case{"a zombie close, the shotgun in hand", false, 5, 1, kShotgun, false, "none"},
                 Case{"a far zombie, the shotgun in hand", false, 20, 0, kShotgun, false, "Select Previous Weapon"},
                 Case{"a far zombie but a crowd near", false, 20, 3, kSniper, false, "Select Next Weapon"},
                 Case{"a soldier at 12 m, the shotgun in hand", true, 12, 0, kShotgun, false, "Select Previous Weapon"},
                 Case{"a soldier at 3 m, the sniper in hand", true, 3, 0, kSniper, false, "Select Next Weapon"},
                 Case{"a zombie close, the shotgun dry", false, 5, 1, kSniper, true, "none"}}) {
    SCOPED_TRACE(c.what);
    Pair p;
    if (c.shotgunDry) p.pw->weaponAt(kShotgun)->bulletsLeft = p.pw->weaponAt(kShotgun)->ammo = 0;
    if (c.inHand != p.pw->currentWeapon) p.draw(c.inHand);
    ASSERT_EQ(p.pw->currentWeapon, c.inHand);
    eng::Object* enemy = eng::World::instance().createEmpty("Enemy");
    enemy->setActive(false);
    if (c.soldier) enemy->addComponent<AI>();
    torvane::BotWeapons bot;
    EXPECT_EQ(pressFor(bot, {enemy, c.distance, c.zombiesNear}), c.press);
    // With nothing to fight it keeps the gun in hand.
    torvane::BotWeapons idle;
    EXPECT_EQ(pressFor(idle, {nullptr, 1e30f, 0}), "none");
  }
  eng::TouchInput::reset();
}

TEST(BotWeapons, LearnsTheKickOfEachGunFromShotsFiredOnTheMark) {
  Pair p;
  WeaponBehavior* sniper = p.pw->weaponAt(kSniper);
  ASSERT_EQ(PlayerPref::CurrentGun.get(), &sniper->gameObject());
  torvane::BotWeapons bot;
  EXPECT_EQ(bot.kickDegrees(), 0.0f);
  bot.watchKick(0.1f);
  sniper->bulletsLeft = 4;  // a shot on the mark: the view jumps 2 degrees above it
  bot.watchKick(2.1f);
  EXPECT_NEAR(bot.kickDegrees(), 2.0f, 1e-4f);
  // A shot that killed: the aim moves to the next mark, below; that is no kick.
  bot.watchKick(0.0f);
  sniper->bulletsLeft = 3;
  bot.watchKick(-3.0f);
  EXPECT_NEAR(bot.kickDegrees(), 2.0f, 1e-4f);
  // Nor a shot fired off the mark.
  bot.watchKick(4.0f);
  sniper->bulletsLeft = 2;
  bot.watchKick(5.0f);
  EXPECT_NEAR(bot.kickDegrees(), 2.0f, 1e-4f);
  // Later shots move the estimate part of the way.
  bot.watchKick(0.0f);
  sniper->bulletsLeft = 1;
  bot.watchKick(1.0f);
  EXPECT_NEAR(bot.kickDegrees(), 1.7f, 1e-4f);
  // Another gun has a kick of its own, not yet seen.
  p.draw(kShotgun);
  EXPECT_EQ(bot.kickDegrees(), 0.0f);
}
