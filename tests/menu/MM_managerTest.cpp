// The menu controller on the real menu scene: start-up, balances, the count-up, the weapon store,
// the item shop, statistics and sharing.
#include <cmath>
#include <limits>

#include "MenuSceneFixture.h"
#include "platform/core/Log.h"
#include "platform/host/Network.h"
#include "platform/host/ShareSheet.h"
#include "platform/store/ProfileStore.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

namespace menutest {
namespace {

using eng::ProfileStore;

// Weapons 0 and 1 are the starters and come owned at level 1. The others get no keys at all, so a
// missing key stands for a weapon that is not owned.
TEST_F(MenuScene, FirstRunWritesTheDefaultsAndKeepsAStoredLevel) {
  load();
  run(1.0f);
  // The -1 fallback separates a default that was written from a key that is absent.
  for (auto key : {keys::TutotialComplete, keys::Total_unlock_levels})
    EXPECT_EQ(ProfileStore::getInt(key, -1), 1) << key;
  for (int g : {0, 1}) {
    EXPECT_EQ(ProfileStore::getInt(keys::IsGunBuyed(g), 0), 1);
    EXPECT_EQ(ProfileStore::getInt(keys::upgrade(g), 0), 1);
  }
  for (int g = 2; g < mm().weaponCount(); ++g) {
    EXPECT_FALSE(ProfileStore::hasKey(keys::IsGunBuyed(g))) << g;
    EXPECT_FALSE(ProfileStore::hasKey(keys::upgrade(g))) << g;
  }
  EXPECT_EQ(ProfileStore::getInt(keys::Primary, -1), 0);
  EXPECT_EQ(ProfileStore::getInt(keys::Secandary, -1), 1);
  EXPECT_EQ(label("/Menu_main/MainMenu/Balances/Cash/TxtCash"), "0");

  // The defaults fill in only missing keys. A level of 3 must survive two more loads, or every
  // return to the menu would undo the player's upgrades.
  ProfileStore::setInt(keys::upgrade(0), 3);
  load();
  load();
  EXPECT_EQ(ProfileStore::getInt(keys::upgrade(0)), 3);
}

// A reward adds to the count held in PlayerPref and stores the sum. If the load left that count at
// 0, the reward would store 1 in place of 5 + 1 = 6.
TEST_F(MenuScene, TheMenuShowsPlayerPrefsBalancesSoARewardAddsToTheStoredCount) {
  ProfileStore::setInt(keys::TotalGarnade, 5);
  ProfileStore::setInt(keys::TotalArmor, 2);
  ProfileStore::setInt(keys::TotalDoller, 70);
  load();
  EXPECT_EQ(PlayerPref::TotalGrenade, 5);
  EXPECT_EQ(PlayerPref::TotalArmor, 2);
  Balance::addGrenade(1);  // a video reward while the menu is open
  // The labels are checked after this call, which brings them up to the changed balance.
  mm().ResetDoler();
  EXPECT_EQ(ProfileStore::getInt(keys::TotalGarnade), 6);
  EXPECT_EQ(label("/Menu_main/Quest/Balances/Grenades/TxtGarnade"), "6");
  EXPECT_EQ(label(shop("TopBalances/Grenades/TxtTotalGarnade")), "6");
  EXPECT_EQ(label("/Menu_main/Store/Balances/Cash/TxtCash"), "70");
}

// Each count is looked at twice: 0.1 seconds before its end it must not show the target yet, and
// 0.05 seconds after its end it must. For 120 to 20 that is at 0.9 and 1.05 seconds.
TEST_F(MenuScene, CountUpTakesItsTimeAndTheLastCountOnALabelWins) {
  load();
  const std::string cash = shop("TopBalances/Cash/TxtTotalDaller");
  struct Case {
    int from, to;
    // How long the count is expected to take. The cases cover counting down, a small step and a
    // large one.
    float seconds;
  } cases[] = {{120, 20, 1.0f}, {40, 45, 0.5f}, {0, 1000, 2.0f}};
  for (const Case& c : cases) {
    mm().animation_number(c.from, c.to, "shopCashAnaimation");
    run(c.seconds - 0.1f);
    EXPECT_NE(label(cash), std::to_string(c.to)) << c.from << " -> " << c.to;
    run(0.15f);
    EXPECT_EQ(label(cash), std::to_string(c.to)) << c.from << " -> " << c.to;
  }
  // A second count on the same label while the first runs: the first stops, the true balance stays.
  mm().animation_number(1000, 0, "shopCashAnaimation");
  // The first count is only part of the way down when the second one starts on the same label.
  run(0.5f);
  mm().animation_number(600, 580, "shopCashAnaimation");
  // Long enough for the first count to have reached its own target of 0. A label still at 580
  // shows that it really stopped.
  run(3.0f);
  EXPECT_EQ(label(cash), "580");
}

// One purchase: the balances and connection before it, how often it is confirmed, and the
// ownership, balances and message expected afterwards.
struct BuyCase {
  const char* name;
  int cash, medals, weapon;
  bool online;
  int presses;  // confirmations pressed (forced even when no dialog opened)
  bool owned;
  int cashAfter, medalsAfter;
  // The expected moneyMessage, with "none" standing for an empty one.
  const char* window;
};

// Calls the confirmation directly, so it must test ownership and balance itself and not rely on
// the dialog having opened.
TEST_F(MenuScene, BuyingAWeaponTestsOwnershipAndBalanceAtEveryConfirmation) {
  // Weapon 2 costs 150 cash and weapon 5 costs 40 medals, so the cases sit exactly on the price
  // and one below it. The double press starts with 700: the 550 left would pay for the weapon
  // again, so only the ownership test can stop a second charge.
  const BuyCase cases[] = {
      {"exact cash", 150, 0, 2, true, 1, true, 0, 0, "none"},
      {"one short", 149, 0, 2, true, 1, false, 149, 0, "Cash"},
      {"one short offline", 149, 0, 2, false, 1, false, 149, 0, "Cash_withoutnet"},
      {"double press", 700, 0, 2, true, 2, true, 550, 0, "none"},
      {"medal weapon", 1000, 40, 5, true, 1, true, 1000, 0, "none"},
      {"medal weapon short", 1000, 39, 5, true, 1, false, 1000, 39, "Medal"},
  };
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an empty profile, otherwise a weapon bought in one case would still
    // be owned in the next.
    ProfileStore::deleteAll();
    ProfileStore::setInt(keys::TotalDoller, c.cash);
    ProfileStore::setInt(keys::TotalMedal, c.medals);
    // The connection decides which message a lack of cash brings: "Cash" online and
    // "Cash_withoutnet" offline.
    eng::Network::setOverride(c.online);
    load();
    ASSERT_TRUE(click("/Menu_main/MainMenu/Weapons"));
    ASSERT_TRUE(click(shop("Gun" + std::to_string(c.weapon))));
    ASSERT_TRUE(click(shop("BtnGuns/Buy")));
    for (int i = 0; i < c.presses; ++i) mm().YesBuyGun();
    frame();
    EXPECT_EQ(MM_manager::owned(c.weapon), c.owned);
    // A purchase also sets the weapon's level to 1. Without a purchase the fallback of 0 comes
    // back.
    EXPECT_EQ(ProfileStore::getInt(keys::upgrade(c.weapon), 0), c.owned ? 1 : 0);
    EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), c.cashAfter);
    EXPECT_EQ(ProfileStore::getInt(keys::TotalMedal), c.medalsAfter);
    // The balance in memory must match the stored one, since the menu works with both.
    EXPECT_EQ(PlayerPref::TotalDoller, c.cashAfter);
    const std::string window = mm().moneyMessage();
    EXPECT_EQ(window.empty() ? "none" : window, c.window);
  }
}

// With 300 cash weapon 2 is affordable at 150 and weapon 4 is not at 450. The confirmation looks
// at the current selection, so nothing is bought. Relying on the earlier check would hand over
// weapon 4 without the cash for it.
TEST_F(MenuScene, AConfirmationPaysForTheSelectionAtThatMoment) {
  ProfileStore::setInt(keys::TotalDoller, 300);
  load();
  click("/Menu_main/MainMenu/Weapons");
  click(shop("Gun2"));  // 150: affordable, the dialog opens
  click(shop("BtnGuns/Buy"));
  mm().SelectGun(4);  // 450 selected under the open dialog
  mm().YesBuyGun();
  EXPECT_FALSE(MM_manager::owned(2));
  EXPECT_FALSE(MM_manager::owned(4));
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 300);
}

// Levels run from 1 to 4, which makes three upgrade steps. The full raise of each figure is split
// evenly over them.
TEST_F(MenuScene, UpgradesPayTheLevelsPriceWriteTheirBonusesAndStopAtFour) {
  ProfileStore::setInt(keys::TotalDoller, 100);
  load();
  click("/Menu_main/MainMenu/Weapons");
  click(shop("BtnGuns/upgrade"));
  EXPECT_TRUE(shown(shop("SWantoUpgradeGun")));
  // The first upgrade takes all 100 cash, so the press after it must change neither the level nor
  // the bonuses.
  mm().YesUpdrage(1);
  mm().YesUpdrage(1);  // a second press: the cash no longer suffices
  // Sniper: range 90 -> 99, damage 80 -> 95, accuracy 85 -> 97 in three steps of 3, 5 and 4.
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 0);
  EXPECT_EQ(ProfileStore::getInt(keys::upgrade(0)), 2);
  EXPECT_EQ(ProfileStore::getInt(keys::PlusRange(0)), 3);
  EXPECT_EQ(ProfileStore::getInt(keys::PlusDamage(0)), 5);
  EXPECT_EQ(ProfileStore::getInt(keys::PlusAccuracy(0)), 4);

  // A request prepared for one weapon and confirmed for another pays the other's bonuses.
  ProfileStore::setInt(keys::TotalDoller, 10000);
  // Weapon 1 is put at level 3 directly, so that a single upgrade brings it to the last level.
  ProfileStore::setInt(keys::upgrade(1), 3);
  mm().SelectGun(0);
  // The request is made while weapon 0 is selected, then the selection moves to weapon 1 before
  // the confirmation.
  mm().WeaponUpgrade(1);
  mm().SelectGun(1);
  mm().YesUpdrage(1);
  EXPECT_EQ(ProfileStore::getInt(keys::upgrade(1)), 4);
  // The bonus is worked out from the new level and is not added to an earlier one: level 4 is
  // three steps above level 1, so 3 x 5 = 15, although only one upgrade was paid for here.
  EXPECT_EQ(ProfileStore::getInt(keys::PlusRange(1)), 15);   // M1911 40 -> 55: 3 steps of 5
  EXPECT_EQ(ProfileStore::getInt(keys::PlusDamage(1)), 15);  // 35 -> 50
  // Weapon 0, for which the request was made, keeps its level.
  EXPECT_EQ(ProfileStore::getInt(keys::upgrade(0)), 2);
  // The upgrade button disappears once the last level is reached.
  EXPECT_FALSE(shown(shop("BtnGuns/upgrade")));

  // Level 4 is the end: neither the request nor a forced confirmation does anything.
  const int cash = ProfileStore::getInt(keys::TotalDoller);
  mm().WeaponUpgrade(1);
  mm().YesUpdrage(1);
  EXPECT_EQ(ProfileStore::getInt(keys::upgrade(1)), 4);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), cash);
  EXPECT_FALSE(shown(shop("SWantoUpgradeGun")));
}

// Both balances are ample, so a refusal can only come from the kind of payment and not from a lack
// of money.
TEST_F(MenuScene, OnlyAMedalWeaponTakesMedalsAndItsRealPriceShows) {
  ProfileStore::setInt(keys::TotalMedal, 100);
  ProfileStore::setInt(keys::TotalDoller, 1000);
  load();
  click("/Menu_main/MainMenu/Weapons");
  mm().SelectGun(2);  // a cash weapon
  // The argument 2 asks for a medal purchase. Weapon 2 sells for cash, so no dialog may open.
  mm().WeaponUpgrade(2);
  EXPECT_FALSE(shown(shop("SWantoBuyGun")));
  mm().SelectGun(6);  // FNP-90, 80 medals
  EXPECT_EQ(label(shop("BtnGuns/Buy/CMedal/TxtCMedalUpgrade")), "80");
  mm().WeaponUpgrade(2);
  EXPECT_TRUE(shown(shop("SWantoBuyGun")));
  mm().YesBuyGun();
  EXPECT_TRUE(MM_manager::owned(6));
  // 100 - 80 = 20 medals, with the cash untouched.
  EXPECT_EQ(ProfileStore::getInt(keys::TotalMedal), 20);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 1000);
}

// The two slots must not hold the same weapon. Equipping the secondary as primary therefore moves
// the old primary, weapon 0, into the secondary slot.
TEST_F(MenuScene, EquippingSwapsThePairAndIgnoresWeaponsNotOwned) {
  load();
  click("/Menu_main/MainMenu/Weapons");
  mm().SelectGun(1);  // the secondary
  mm().Primary();
  EXPECT_EQ(PlayerPref::primarygun, 1);
  EXPECT_EQ(PlayerPref::secondarygun, 0);
  EXPECT_EQ(ProfileStore::getInt(keys::Primary), 1);
  EXPECT_EQ(ProfileStore::getInt(keys::Secandary), 0);
  mm().Primary();  // already the primary: nothing
  EXPECT_EQ(PlayerPref::secondarygun, 0);
  // Set directly, past SelectGun, so the equip calls have to test ownership themselves.
  MM_manager::Gun_Num = 3;  // not owned, by a direct call
  mm().Secondary();
  mm().Primary();
  EXPECT_EQ(PlayerPref::primarygun, 1);
  EXPECT_EQ(PlayerPref::secondarygun, 0);
  mm().SelectGun(99);  // outside the catalogue: refused
  // A refused selection leaves the previous one in place.
  EXPECT_EQ(MM_manager::Gun_Num, 3);
}

// A slot whose weapon is outside the catalogue, not owned or already in the other slot gets a
// starter, and the corrected pair is stored.
TEST_F(MenuScene, StoredEquipmentOutsideTheCatalogueFallsBackToTheStarters) {
  const struct {
    // In 1/-4 the primary is valid and already uses starter 1, so the secondary becomes 0. In 0/0
    // the repeated weapon gives way in the secondary slot, which becomes 1.
    int primary, secondary, wantPrimary, wantSecondary;
  } cases[] = {{99, 1, 0, 1}, {1, -4, 1, 0}, {0, 0, 0, 1}, {4, 1, 0, 1}};  // weapon 4 is not owned
  for (const auto& c : cases) {
    // Clears the ownership as well, so weapon 4 counts as not owned in the last case.
    ProfileStore::deleteAll();
    ProfileStore::setInt(keys::Primary, c.primary);
    ProfileStore::setInt(keys::Secandary, c.secondary);
    load();
    EXPECT_EQ(PlayerPref::primarygun, c.wantPrimary) << c.primary << "/" << c.secondary;
    EXPECT_EQ(PlayerPref::secondarygun, c.wantSecondary) << c.primary << "/" << c.secondary;
    EXPECT_EQ(ProfileStore::getInt(keys::Primary), c.wantPrimary);
    EXPECT_EQ(ProfileStore::getInt(keys::Secandary), c.wantSecondary);
  }
}

// Buying an item adds one to its count and costs cash, while upgrading it raises its level and
// costs medals. The two are checked separately, each with a forced second confirmation.
TEST_F(MenuScene, TheItemShopBuysForCashUpgradesForMedalsAndEndsAtFour) {
  ProfileStore::setInt(keys::TotalDoller, 100);
  ProfileStore::setInt(keys::TotalGarnade, 3);
  ProfileStore::setInt(keys::TotalMedal, 10);
  load();
  click("/Menu_main/MainMenu/Weapons");
  click(shop("Grenades"));
  // Both item levels must already be 1 here, although the test stored neither.
  EXPECT_EQ(ProfileStore::getInt(keys::upgradegrenade), 1);
  EXPECT_EQ(ProfileStore::getInt(keys::upgradearmor), 1);
  click(shop("BtnOtherItem/BuyItem"));
  mm().YesBuyOtherItem();
  mm().YesBuyOtherItem();  // a second press with 0 cash buys nothing
  EXPECT_EQ(ProfileStore::getInt(keys::TotalGarnade), 4);
  EXPECT_EQ(label(shop("TopBalances/Grenades/TxtTotalGarnade")), "4");
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 0);

  // One short of the 100 that the grenade cost: the armour brings up its message instead of a
  // purchase.
  ProfileStore::setInt(keys::TotalDoller, 99);
  click(shop("Armour"));
  click(shop("BtnOtherItem/BuyItem"));
  EXPECT_EQ(mm().moneyMessage(), "Armor");
  // Confirmed although the message came up: the count and the cash must stay as they are.
  mm().YesBuyOtherItem();
  EXPECT_EQ(ProfileStore::getInt(keys::TotalArmor, 0), 0);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 99);

  // The upgrade costs the medal price of the current level (10 at level 1).
  click(shop("Grenades"));
  click(shop("BtnOtherItem/ItemUpgrade"));
  mm().YesUpgradeItem();
  mm().YesUpgradeItem();  // medals spent: nothing more
  EXPECT_EQ(ProfileStore::getInt(keys::upgradegrenade), 2);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalMedal), 0);

  // With 500 medals the price is no obstacle, so only the level limit can refuse the upgrade. Both
  // the request and the forced confirmation must respect it.
  ProfileStore::setInt(keys::upgradearmor, 4);
  ProfileStore::setInt(keys::TotalMedal, 500);
  mm().openOtherItem("armor");
  EXPECT_FALSE(shown(shop("BtnOtherItem/ItemUpgrade")));
  mm().ItemUpgrade();
  mm().YesUpgradeItem();
  EXPECT_EQ(ProfileStore::getInt(keys::upgradearmor), 4);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalMedal), 500);

  mm().openOtherItem("rocket");  // unknown: refused, the armour stays selected
  // A refused name must not replace the selection, or later purchases would apply to an item that
  // does not exist.
  EXPECT_EQ(mm().itemtype, "armor");
}

// Time is shown as whole minutes and seconds: 725 seconds are 12 minutes and 5 seconds. Minutes
// run on past 59 with no hours, so 6000 seconds give "100:00". Negative and infinite times show as
// zero.
TEST_F(MenuScene, StatisticsShowTheLifetimeFiguresAndABadTimeAsZero) {
  const struct {
    float seconds;
    const char* shown;
  } cases[] = {{0, "00:00"},
               {75, "01:15"},
               {725, "12:05"},
               {59.6f, "00:59"},  // time played is rounded down, never "00:60"
               {6000, "100:00"},
               {-30, "00:00"},
               {std::numeric_limits<float>::infinity(), "00:00"}};
  load();
  // Stored after the load on purpose: the figures must be read when the panel is opened, not once
  // at start-up.
  ProfileStore::setInt(keys::TotalEnemiesKillsInAllMissions, 42);
  ProfileStore::setInt(keys::TotalHeadShot, 7);
  for (const auto& c : cases) {
    ProfileStore::setFloat(keys::TotalTimePlayed, c.seconds);
    // The panel stays open between cases, so each click on the button has to read the stored time
    // again.
    click("/Menu_main/MainMenu/Statistics");
    EXPECT_EQ(label("/Menu_main/Score/RowTotalTime/TxtTotalTime"), c.shown) << c.seconds;
  }
  EXPECT_EQ(label("/Menu_main/Score/RowKill/TxtKill"), "42");
  EXPECT_EQ(label("/Menu_main/Score/RowHeadshot/TxtHeadshot"), "7");
}

TEST_F(MenuScene, SharingRecordsTheSubjectAndTheText) {
  load();
  click("/Menu_main/MainMenu/Statistics");
  ASSERT_TRUE(click("/Menu_main/Score/Share"));
  EXPECT_EQ(eng::ShareSheet::count(), 1);
  EXPECT_EQ(eng::ShareSheet::last().subject, "Torvane");
  EXPECT_FALSE(eng::ShareSheet::last().body.empty());
  EXPECT_FALSE(eng::ShareSheet::last().toClipboard);  // headless: recorded only
  // An empty text is still recorded as a share, with the same subject and an empty body.
  mm().ShareLink("");
  EXPECT_EQ(eng::ShareSheet::last().subject, "Torvane");
  EXPECT_EQ(eng::ShareSheet::last().body, "");
}

}  // namespace
}  // namespace menutest
