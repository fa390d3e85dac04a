// The inventory: slots from the equipped store weapons, switch timing, level start, drops.
#include <gtest/gtest.h>

#include "WeaponTestSupport.h"
#include "platform/core/Content.h"
#include "player/PlayerWeapons.h"
#include "profile/PlayerPref.h"

using namespace weapontest;

namespace {
const char* kSlots[] = {"Unarmed", "Knife", "Sniper", "M1911", "Shotgun", "AK47", "M4", "MP5", "FNP"};

struct Inventory {
  Rig rig;
  PlayerWeapons* pw = nullptr;
  explicit Inventory(int primary, int secondary) {
    PlayerPref::primarygun = primary;
    PlayerPref::secondarygun = secondary;
    for (const char* n : kSlots) {
      WeaponBehavior* b = rig.addSlot(n);
      b->bulletsLeft = 10;
      if (std::string(n) == "Unarmed") b->unarmed = true;
      if (std::string(n) == "Knife") {
        b->haveWeapon = true;
        b->melee.meleeSwingDelay = 0.25f;
      }
    }
    pw = rig.holder->addComponent<PlayerWeapons>();
    pw->playerObj = rig.player;
    rig.activate();
  }
  void press(int slot) {
    rig.input->selectWeapPress[slot] = true;
    rig.frames(1);
    rig.input->selectWeapPress[slot] = false;
  }
};
}  // namespace

TEST(WeaponInventory, EquippedStoreWeaponsOwnTheirSlotsAndThePrimaryIsDrawnFirst) {
  Inventory inv(0, 3);
  EXPECT_TRUE(inv.pw->weaponAt(2)->haveWeapon);
  EXPECT_TRUE(inv.pw->weaponAt(5)->haveWeapon);
  for (int s : {3, 4, 6, 7, 8}) EXPECT_FALSE(inv.pw->weaponAt(s)->haveWeapon) << s;
  EXPECT_EQ(inv.pw->currentWeapon, 2);
  EXPECT_EQ(PlayerPref::CurrentGunIndex, 2);
  EXPECT_EQ(PlayerPref::CurrentWeaponName, "Sniper");
  EXPECT_EQ(PlayerPref::CurrentGun.get(), inv.pw->slotObject(2));
  EXPECT_TRUE(inv.pw->slotObject(2)->activeSelf());
  EXPECT_FALSE(inv.pw->slotObject(5)->activeSelf());
  for (int s = 0; s < inv.pw->slotCount(); ++s) EXPECT_EQ(inv.pw->weaponAt(s)->weaponNumber, s);
  // The backup knife is owned, never dropped and not counted.
  EXPECT_FALSE(inv.pw->weaponAt(1)->droppable);
  EXPECT_EQ(inv.pw->totalWeapons, 2);
}

TEST(WeaponInventory, AtLevelStartTheDrawIsImmediateAndSilent) {
  Inventory inv(1, 2);
  // Drawn inside the inventory's creation: no put-away wait, no switch sound.
  EXPECT_EQ(inv.pw->currentWeapon, 3);
  EXPECT_EQ(inv.pw->switchSoundsPlayed(), 0);
  inv.rig.seconds(2.5f);
  PlayerPref::IsSoundOn = true;
  inv.press(4);
  EXPECT_EQ(inv.pw->switchSoundsPlayed(), 1);
  EXPECT_EQ(inv.pw->currentWeapon, 3);  // still putting the pistol away
  inv.rig.seconds(0.25f);
  EXPECT_EQ(inv.pw->currentWeapon, 4);
}

TEST(WeaponInventory, ASwitchPressedHalfASecondAfterAnotherIsIgnored) {
  Inventory inv(0, 3);
  inv.rig.seconds(2.5f);
  inv.press(5);
  inv.rig.seconds(0.5f);
  EXPECT_EQ(inv.pw->currentWeapon, 5);
  inv.press(2);
  inv.rig.seconds(0.5f);
  EXPECT_EQ(inv.pw->currentWeapon, 5);
  inv.press(2);  // more than 0.87 s after the first: taken
  inv.rig.seconds(0.3f);
  EXPECT_EQ(inv.pw->currentWeapon, 2);
  // A slot that is not owned is refused, but the published weapon follows the request.
  inv.rig.seconds(1.0f);
  inv.press(7);
  inv.rig.seconds(0.3f);
  EXPECT_EQ(inv.pw->currentWeapon, 2);
  EXPECT_EQ(PlayerPref::CurrentGunIndex, 7);
}

TEST(WeaponInventory, DroppingTheLastCountedWeaponDrawsTheBackup) {
  Inventory inv(0, 3);
  inv.rig.seconds(2.5f);
  inv.pw->DropWeapon(2);
  EXPECT_EQ(inv.pw->totalWeapons, 1);
  inv.rig.seconds(1.5f);  // the next weapon comes up after the drop
  EXPECT_EQ(inv.pw->currentWeapon, 5);
  inv.pw->DropWeapon(5);
  EXPECT_EQ(inv.pw->totalWeapons, 0);
  inv.rig.seconds(0.5f);
  EXPECT_EQ(inv.pw->currentWeapon, 1);
  // The knife cannot be dropped with the drop control.
  inv.rig.seconds(1.0f);
  inv.rig.input->dropPress = true;
  inv.rig.frames(1);
  inv.rig.input->dropPress = false;
  EXPECT_TRUE(inv.pw->weaponAt(1)->haveWeapon);
}

TEST(WeaponInventory, CyclingSkipsWeaponsNotOwnedAndWraps) {
  Inventory inv(0, 3);
  EXPECT_EQ(inv.pw->nearestOwned(2, +1, false), 5);
  EXPECT_EQ(inv.pw->nearestOwned(5, +1, false), 1);  // wraps past the end to the knife
  EXPECT_EQ(inv.pw->nearestOwned(5, +1, true), 2);   // right after a drop the knife is skipped
  EXPECT_EQ(inv.pw->nearestOwned(2, -1, false), 1);
}

TEST(WeaponInventory, TheHolderTemplateBuildsEverySlotInCatalogueOrder) {
  Rig rig;
  PlayerPref::primarygun = 3;
  PlayerPref::secondarygun = 0;
  std::vector<eng::ContentError> errors;
  eng::TemplateRef t = eng::Content::instance().loadTemplate("@templates/weapon_holder", &errors);
  for (auto& e : errors) ADD_FAILURE() << e.text();
  ASSERT_TRUE(t);
  eng::Object* h = eng::World::instance().instantiate(t, &rig.camera->transform());
  ASSERT_NE(h, nullptr);
  auto* pw = h->getComponent<PlayerWeapons>();
  ASSERT_NE(pw, nullptr);
  const char* names[] = {"Unarmed", "Knife", "Sniper", "M1911", "Shotgun", "AK47",
                         "M4",      "MP5",   "FNP",    "Grenade", "Crossbow"};
  ASSERT_EQ(pw->slotCount(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(pw->slotObject(i)->name(), names[i]);
    EXPECT_EQ(pw->weaponAt(i)->weaponNumber, i);
  }
  EXPECT_EQ(pw->currentWeapon, 5);
  EXPECT_EQ(PlayerPref::CurrentWeaponName, "AK47");
  WeaponBehavior* ak = pw->weaponAt(5);
  EXPECT_EQ(ak->bulletsLeft, 30);
  EXPECT_TRUE(ak->muzzle.muzzleFlash);
  EXPECT_TRUE(pw->weaponAt(9)->IsGarnade);
  EXPECT_EQ(pw->GrenadeWeaponBehaviorComponent.get(), pw->weaponAt(9));
  // The crossbow comes only from pick-ups and launches arrows from pool entry 2.
  EXPECT_FALSE(pw->weaponAt(10)->haveWeapon);
  EXPECT_EQ(pw->weaponAt(10)->projectilePoolIndex, 2);
}

TEST(WeaponInventory, AGrenadePressShorterThanTheDrawStillThrowsAndReturnsToTheWeapon) {
  // The grenade control stays up 0.1 s; the grenade takes longer than that to come to hand. The
  // throw the press started must still happen, or the grenade already taken from the count is lost.
  Rig rig;
  PlayerPref::primarygun = 0;
  PlayerPref::secondarygun = 2;
  PlayerPref::TotalGrenade = 2;
  for (const char* n : kSlots) rig.addSlot(n)->bulletsLeft = 10;
  WeaponBehavior* grenade = rig.addSlot("Grenade");
  grenade->IsGarnade = true;
  grenade->fireOnRelease = true;
  grenade->doReload = false;
  grenade->haveWeapon = true;
  grenade->cycleSelect = false;
  grenade->projectilePoolIndex = 1;  // no pool here: the throw happens, nothing flies
  auto* pw = rig.holder->addComponent<PlayerWeapons>();
  pw->playerObj = rig.player;
  pw->grenadeOrder = {eng::Ref<eng::Object>(&grenade->gameObject())};
  rig.activate();
  rig.seconds(2.5f);  // weapons take input 2 s after the level loads
  ASSERT_EQ(pw->currentWeapon, 2);
  rig.input->grenadeHold = true;
  rig.frames(6);
  rig.input->grenadeHold = false;
  rig.frames(1);
  EXPECT_TRUE(pw->offhandThrowActive);  // the grenade is on its way to the hand
  rig.seconds(3.0f);
  EXPECT_EQ(pw->currentWeapon, 2);  // thrown, and the rifle is back
  EXPECT_FALSE(pw->offhandThrowActive);
}
