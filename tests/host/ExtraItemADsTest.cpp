// The in-mission offers on the real mission scene: first aid and ammunition for cash or a video,
// and what happens to game time around their windows.
#include <gtest/gtest.h>

#include "host/HostSceneFixture.h"
#include "platform/core/Time.h"
#include "platform/store/ProfileStore.h"
#include "player/PlayerWeapons.h"
#include "profile/ProfileKeys.h"

using eng::ProfileStore;

namespace hosttest {
namespace {

float timeScale() { return eng::Time::timeScale(); }

TEST_F(HostScene, FirstAidForCash) {
  struct Case {
    int cash;
    float damage;
    int cashAfter;
    float healthAfter;
    const char* window;  // after the purchase
  } cases[] = {
      {100, 50, 0, 60, "first_aid"},    // exactly the price
      {99, 50, 99, 50, "lack_of_cash"},  // one short: nothing changes
      {500, 0, 500, 100, "first_aid"},   // full health costs nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cash);
    SetUp();
    ProfileStore::setInt(keys::TotalDoller, c.cash);
    load();
    if (c.damage > 0) player().ApplyDamage(c.damage);
    offers().healthAnimate_in();
    EXPECT_EQ(timeScale(), 0);  // at once, not a second later
    offers().useButon_health();
    frame();
    EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), c.cashAfter);
    EXPECT_EQ(label("/HUD/Cash/TxtCash"), std::to_string(c.cashAfter));
    EXPECT_FLOAT_EQ(player().hitPoints, c.healthAfter);
    EXPECT_EQ(reported("offers.window"), c.window);
    EXPECT_EQ(timeScale(), 0);
    // Whichever window is open, closing it lets time run, and nothing stops it later.
    if (std::string(c.window) == "lack_of_cash") offers().lackofcash_out();
    else offers().healthAnimate_out();
    EXPECT_EQ(timeScale(), 1);
    run(2.0f);
    EXPECT_EQ(timeScale(), 1);
    TearDown();
  }
  SetUp();
}

TEST_F(HostScene, ClosingAnOfferUnderThePausePanelLeavesTheGamePaused) {
  load();
  offers().healthAnimate_in();
  gp().Pause();  // the back key while the window is open
  offers().healthAnimate_out();
  EXPECT_EQ(timeScale(), 0);
  gp().Resume();
  EXPECT_EQ(timeScale(), 1);
}

TEST_F(HostScene, NoFirstAidForTheDead) {
  ProfileStore::setInt(keys::TotalDoller, 300);
  load();
  player().ApplyDamage(150);
  offers().useButon_health();
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 300);
  EXPECT_LT(player().hitPoints, 1);
}

TEST_F(HostScene, AmmunitionForCashFillsTheWeaponInHand) {
  struct Case {
    int cash, reserve;
    int cashAfter, reserveAfter;
  } cases[] = {
      {100, 94, 0, 100},     // 6 rounds fit: paid
      {100, 95, 100, 100},   // they would overflow: filled to the top for free
      {99, 50, 99, 50},      // not enough cash
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reserve);
    SetUp();
    ProfileStore::setInt(keys::TotalDoller, c.cash);
    load();
    weapon().maxAmmo = 100;
    weapon().ammo = c.reserve;
    offers().BulletAnimate_in();
    offers().useButon_Bullet();
    EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), c.cashAfter);
    EXPECT_EQ(weapon().ammo, c.reserveAfter);
    if (c.cash >= 100) {
      EXPECT_EQ(label("/Offers/OfferPanel/Window/AmmoWindow/TxtAmo"),
                std::to_string(weapon().bulletsLeft) + "/" + std::to_string(c.reserveAfter));
    }
    TearDown();
  }
  SetUp();
}

TEST_F(HostScene, NoAmmunitionForAWeaponWithoutRoundsOrNoWeaponAtAll) {
  ProfileStore::setInt(keys::TotalDoller, 300);
  load();
  for (auto setUpCase : {+[](WeaponBehavior& w) { w.melee.meleeSwingDelay = 0.25f; },  // a knife
                         +[](WeaponBehavior& w) { w.unarmed = true; }}) {
    WeaponBehavior& w = weapon();
    setUpCase(w);
    int reserve = w.ammo;
    offers().useButon_Bullet();
    EXPECT_EQ(w.ammo, reserve);
    EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 300);
    w.melee.meleeSwingDelay = 0;
    w.unarmed = false;
  }
  PlayerPref::CurrentGunIndex = 99;  // no such slot
  offers().useButon_Bullet();
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 300);
}

TEST_F(HostScene, VideosForFirstAidAndAmmunitionPayFreeAndLetTimeRun) {
  ProfileStore::setInt(keys::TotalDoller, 0);
  load();
  player().ApplyDamage(50);
  offers().healthAnimate_in();
  press(&Wachteep::Wactchree6);
  frame();
  EXPECT_FLOAT_EQ(player().hitPoints, 60);
  EXPECT_EQ(PlayerPref::TotalDoller, 0);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(reported("offers.window"), "none");

  player().HealPlayer(100);
  offers().healthAnimate_in();
  press(&Wachteep::Wactchree6);  // at full health: the window closes, time runs
  frame();
  EXPECT_EQ(timeScale(), 1);
  EXPECT_FLOAT_EQ(player().hitPoints, 100);

  weapon().maxAmmo = 100;
  weapon().ammo = 10;
  offers().BulletAnimate_in();
  press(&Wachteep::Wactchree5);
  frame();
  EXPECT_EQ(weapon().ammo, 16);
  EXPECT_EQ(timeScale(), 1);
}

}  // namespace
}  // namespace hosttest
