// Pick-ups: ammunition, health, weapons, drink and food, and the arrow that sticks and is
// collected again. An inventory of the store's slots sits below the main camera.
#include <gtest/gtest.h>

#include "WeaponTestSupport.h"
#include "platform/core/Content.h"
#include "platform/host/MiniMapMarker.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "player/AmmoPickup.h"
#include "player/ArrowObject.h"
#include "player/DrinkPickup.h"
#include "player/GrenadePickup.h"
#include "player/HealthPickup.h"
#include "player/PelObjectPool.h"
#include "player/PlayerWeapons.h"
#include "player/WeaponPickup.h"
#include "platform/store/ProfileStore.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

using namespace weapontest;

namespace {
// The order fixes the slot numbers used throughout: 0 bare hands, 1 knife, 2 sniper, 3 M1911, 4
// shotgun, 5 AK47. Inserting a name would shift the numbers in the tests.
const char* kSlots[] = {"Unarmed", "Knife", "Sniper", "M1911", "Shotgun", "AK47"};

// A fresh inventory for each test. Every slot starts with 8 rounds loaded and 5 in reserve out of
// at most 10, except the knife, whose reserve and maximum are both 0.
struct Pickups {
  Rig rig;
  PlayerWeapons* pw = nullptr;
  Pickups() {
    // The loadout is set before the rig is activated, so the weapons already find it when they
    // wake.
    PlayerPref::primarygun = 1;  // M1911 in hand (slot 3)
    PlayerPref::secondarygun = 0;
    PlayerPref::IsSoundOn = true;
    for (const char* n : kSlots) {
      WeaponBehavior* b = rig.addSlot(n);
      b->bulletsLeft = 8;
      b->maxAmmo = 10;
      b->ammo = 5;
      b->bulletsPerClip = 8;
      if (std::string(n) == "Unarmed") b->unarmed = true;
      if (std::string(n) == "Knife") {
        // The knife is owned from the start, cannot be dropped and does not count towards the
        // weapon total, so it never makes room for another weapon.
        b->haveWeapon = true;
        b->droppable = false;
        b->addsToTotalWeaps = false;
        b->melee.meleeSwingDelay = 0.25f;
        b->maxAmmo = 0;
        b->ammo = 0;
      }
    }
    pw = rig.holder->addComponent<PlayerWeapons>();
    pw->playerObj = rig.player;
    rig.activate();
    rig.seconds(1.5f);
  }
  WeaponBehavior& slot(int i) { return *pw->weaponAt(i); }
  // Puts the pick-up on an active object of its own. The tests set its fields afterwards and call
  // its pick-up method directly, so no aiming or use ray is involved.
  template <class T>
  T* place(const char* name) {
    eng::Object* o = eng::World::instance().createEmpty(name);
    o->setTag("Usable");
    o->transform().setPosition({0, 0, 2});
    return o->addComponent<T>();
  }
};
}  // namespace

TEST(AmmoPickup, FillsTheWeaponInHandUpToItsMaximumAndStaysWhenFull) {
  Pickups p;
  ASSERT_EQ(PlayerPref::CurrentGunIndex, 3);
  // With 9 in reserve, a box of 5 would make 14, so the maximum of 10 cuts it short and only one
  // round is gained.
  p.slot(3).ammo = 9;
  auto* box = p.place<AmmoPickup>("Ammo");
  box->weaponNumber = 5;  // placed for the AK47: the pistol in hand gets it all the same
  box->ammoToAdd = 5;
  // The Ref turns false once the object is gone. After the next frame only the Ref may be asked,
  // since the plain box pointer may dangle.
  eng::Ref<eng::Object> obj(&box->gameObject());
  int sounds = PickupItem::soundsPlayed();
  box->PickUpItem();
  EXPECT_EQ(p.slot(3).ammo, 10);
  EXPECT_EQ(p.slot(5).ammo, 5);
  EXPECT_EQ(PickupItem::soundsPlayed(), sounds + 1);
  p.rig.frames(1);
  EXPECT_FALSE(obj);

  auto* full = p.place<AmmoPickup>("Ammo2");
  // The first box left the reserve at 10, so this one has nothing to give: it makes no sound and
  // stays in the world.
  full->PickUpItem();
  EXPECT_EQ(PickupItem::soundsPlayed(), sounds + 1);  // silent
  p.rig.frames(1);
  EXPECT_TRUE(eng::Ref<eng::Object>(&full->gameObject()));
}

TEST(AmmoPickup, IsRefusedForAWeaponWithoutReserveAndForASlotOutsideTheInventory) {
  Pickups p;
  auto* box = p.place<AmmoPickup>("Ammo");
  // The knife has a maximum of 0, while 42 and -1 lie on either side of the valid slots 0 to 5 and
  // must be turned down before they serve as an index.
  for (int slot : {1, 42, -1}) {  // the knife; no such slot
    PlayerPref::CurrentGunIndex = slot;
    box->PickUpItem();
    p.rig.frames(1);
    EXPECT_FALSE(box->gameObject().isDestroyed()) << slot;
  }
  EXPECT_EQ(p.slot(1).ammo, 0);
}

TEST(HealthPickup, HealsTwentyFiveStaysAtFullHealthAndAnEndlessSourceKeepsItsObject) {
  Pickups p;
  FPSPlayer& player = *p.rig.fpsPlayer;
  auto* kit = p.place<HealthPickup>("Kit");
  player.hitPoints = 100;  // full: the read-out's full scale, whatever maximumHitPoints says
  int sounds = PickupItem::soundsPlayed();
  kit->collect(player);
  EXPECT_EQ(PickupItem::soundsPlayed(), sounds);
  EXPECT_FALSE(kit->gameObject().isDestroyed());
  player.hitPoints = 60;
  kit->collect(player);
  EXPECT_FLOAT_EQ(player.hitPoints, 85);
  // No frame has run since collect(), so the object is already marked as destroyed when the call
  // returns.
  EXPECT_TRUE(kit->gameObject().isDestroyed());

  PlayerPref::is_apply_chang = true;
  auto* fountain = p.place<HealthPickup>("Fountain");
  // An endless source loses only its map marker, given through MMIcon. The object stays, and a
  // second use after the wait heals again, from 50 to 75.
  fountain->removeOnUse = false;
  auto* mark = fountain->gameObject().addComponent<eng::MiniMapMarker>();
  fountain->MMIcon = mark;
  player.hitPoints = 50;
  fountain->collect(player);
  p.rig.seconds(1.5f);
  EXPECT_TRUE(mark->removed());
  EXPECT_FALSE(fountain->gameObject().isDestroyed());
  player.hitPoints = 50;
  fountain->collect(player);
  EXPECT_FLOAT_EQ(player.hitPoints, 75);
}

TEST(GrenadePickup, AddsItsGrenadesToTheStoredStockOnceAndIsGone) {
  Pickups p;
  // addGrenade takes a difference, so this brings the stock to 1 whatever it was before. The box
  // adds 2, which gives the 3 expected below.
  Balance::addGrenade(1 - PlayerPref::TotalGrenade);  // one grenade in stock
  auto* box = p.place<GrenadePickup>("Grenades");
  EXPECT_EQ(box->usePrompt(), "Take 2 grenades");
  const eng::Ref<eng::Object> taken(&box->gameObject());
  const int sounds = PickupItem::soundsPlayed();
  box->PickUpItem(eng::Value(&p.rig.fpsPlayer->gameObject()));
  box->collect();  // the use ray still rests on it before it goes: nothing more
  EXPECT_EQ(PlayerPref::TotalGrenade, 3);
  // The stored value is read as well as the live count, so a pick-up that forgot to save would
  // fail here.
  EXPECT_EQ(eng::ProfileStore::getInt(keys::TotalGarnade, 0), 3);
  EXPECT_EQ(PickupItem::soundsPlayed(), sounds + 1);
  p.rig.seconds(0.5f);
  EXPECT_FALSE(taken.get());
}

TEST(WeaponPickup, AnUnownedWeaponIsOwnedAndDrawnAnOwnedOneTakesAMagazine) {
  Pickups p;
  auto* shotgun = p.place<WeaponPickup>("Shotgun");
  shotgun->weaponNumber = 4;
  const eng::Ref<eng::Object> taken(&shotgun->gameObject());
  EXPECT_TRUE(shotgun->PickUpItem());
  EXPECT_TRUE(p.slot(4).haveWeapon);
  EXPECT_FALSE(p.slot(4).melee.dropWillDupe);
  // Ownership is there at once, but the switch to the new weapon takes time, so currentWeapon is
  // read only after a second.
  p.rig.seconds(1.0f);
  EXPECT_EQ(p.pw->currentWeapon, 4);
  EXPECT_FALSE(taken.get());  // the pick-up is gone from the world

  auto* again = p.place<WeaponPickup>("Shotgun2");
  again->weaponNumber = 4;
  // A magazine is the slot's bulletsPerClip, 8 rounds, so a reserve of 1 becomes 9, still under
  // the maximum of 10.
  p.slot(4).ammo = 1;
  EXPECT_TRUE(again->PickUpItem());
  EXPECT_EQ(p.slot(4).ammo, 9);
  auto* full = p.place<WeaponPickup>("Shotgun3");
  full->weaponNumber = 4;
  // At the maximum the pick-up returns false and must leave its object in the world.
  p.slot(4).ammo = 10;
  EXPECT_FALSE(full->PickUpItem());
  EXPECT_FALSE(full->gameObject().isDestroyed());

  auto* nothing = p.place<WeaponPickup>("Ghost");
  nothing->weaponNumber = 17;  // no slot holds it: refused
  EXPECT_FALSE(nothing->PickUpItem());
}

TEST(WeaponPickup, AFullInventoryDropsTheWeaponInHandOrRefusesWhenNothingMayGo) {
  Pickups p;
  // Lowering the limit to the present total fills the inventory without handing out more weapons.
  p.pw->maxWeapons = p.pw->totalWeapons;  // full
  auto* ak = p.place<WeaponPickup>("AK47");
  ak->weaponNumber = 5;
  ASSERT_EQ(p.pw->currentWeapon, 3);
  EXPECT_TRUE(ak->PickUpItem());
  EXPECT_FALSE(p.slot(3).haveWeapon);  // the pistol in hand was dropped
  EXPECT_TRUE(p.slot(5).haveWeapon);

  // Only the knife and bare hands left besides the AK47, which is made undroppable: nothing may go.
  p.rig.seconds(1.0f);
  p.slot(5).droppable = false;
  for (int s : {2, 4}) p.slot(s).haveWeapon = false;
  // The flags were changed by hand, so the total has to be counted again before the limit is taken
  // from it. A stale, higher total would leave room and the sniper rifle would be accepted.
  p.pw->UpdateTotalWeapons();
  p.pw->maxWeapons = p.pw->totalWeapons;
  auto* sniper = p.place<WeaponPickup>("Sniper");
  sniper->weaponNumber = 2;
  EXPECT_FALSE(sniper->PickUpItem());
  // A refusal must change nothing: the new weapon is not owned, the AK47 is kept and the pick-up
  // remains.
  EXPECT_FALSE(p.slot(2).haveWeapon);
  EXPECT_TRUE(p.slot(5).haveWeapon);
  EXPECT_FALSE(sniper->gameObject().isDestroyed());
}

TEST(WeaponPickup, ADroppedRifleVanishesAfterItsStayTime) {
  Pickups p;
  eng::Object* rifle = eng::World::instance().instantiate(
      eng::Content::instance().loadTemplate("@templates/soldier_rifle_pickup"), {0, 0.2f, 2},
      eng::Quat(1, 0, 0, 0));
  eng::Ref<eng::Object> ref(rifle);
  // Called by its operation name, with the stay time in seconds as argument. The checks at 1.9 s
  // and 2.2 s bracket the 2 s limit.
  rifle->getComponent<WeaponPickup>()->callOperation("DestroyWeapon", eng::Value(2.0f));
  p.rig.seconds(1.9f);
  EXPECT_TRUE(ref);
  p.rig.seconds(0.3f);
  EXPECT_FALSE(ref);
}

TEST(DrinkPickup, QuenchesThirstNeverBelowZeroAndHealsUpToFull) {
  Pickups p;
  FPSPlayer& player = *p.rig.fpsPlayer;
  auto* drink = p.place<DrinkPickup>("Water");
  // Kept after use so that the same drink can be taken twice, first with thirst off and then with
  // it on.
  drink->removeOnUse = false;
  drink->FPSPlayerComponent = &player;  // the rig's player object stays inactive, out of find()
  int sounds = PickupItem::soundsPlayed();
  drink->PickUpItem();  // thirst is off by default: only the full sound
  EXPECT_EQ(PickupItem::soundsPlayed(), sounds + 1);
  player.usePlayerThirst = true;
  // Both values sit close to their limits, so an effect without clamping would push thirst below 0
  // or health above 100.
  player.thirstPoints = 10;
  player.maximumHitPoints = 100;
  player.hitPoints = 98;
  drink->PickUpItem();
  EXPECT_FLOAT_EQ(player.thirstPoints, 0);
  EXPECT_FLOAT_EQ(player.hitPoints, 100);
}

TEST(ArrowObject, SticksDealsFiftyPlusTwentyTimesThePullAndGoesBackToThePool) {
  // An armed character's body and a zombie take the arrow alike.
  for (const char* role : {"CharacterDamage", "AI_For_Zombie"}) {
    SCOPED_TRACE(role);
    Pickups p;
    eng::Object* poolObj = eng::World::instance().createEmpty("Object Pool");
    poolObj->setActive(false);
    auto* pool = poolObj->addComponent<PelObjectPool>();
    // The arrow is requested as entry 2 of the registry, so two empty entries with no copies hold
    // places 0 and 1.
    for (int i = 0; i < 3; ++i) {
      MultiDimensionalPool e;
      if (i == 2) e.templateObject = eng::Content::instance().loadTemplate("@templates/pool_arrow");
      e.poolSize = i == 2 ? 2 : 0;
      pool->objRegistry.push_back(e);
    }
    poolObj->setActive(true);
    p.rig.frames(1);
    eng::Object* target = p.rig.box("Target", {0, 1, 6}, {2, 2, 0.5f}, 13, "Flesh");
    auto* receiver = target->addComponent<ReceiverDouble>();
    receiver->standsFor = role;
    eng::Object* arrow = pool->SpawnPooledObj(2, {0, 1, 1}, eng::Quat(1, 0, 0, 0));
    auto* a = arrow->getComponent<ArrowObject>();
    a->InitializeProjectile();
    // A pull of 0.5 gives 50 + 20 * 0.5 = 60 damage, the figure checked after the hit.
    a->launched(0.5f, 2, 0);
    a->waitDuration = 2;
    // Without gravity the arrow flies level at 20 m/s. It has just under 5 m to go, about a
    // quarter of a second, so the half second below covers the strike.
    arrow->getComponent<eng::Rigidbody>()->setUseGravity(false);
    arrow->getComponent<eng::Rigidbody>()->setVelocity({0, 0, 20});
    p.rig.seconds(0.5f);
    ASSERT_TRUE(a->hit);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_FLOAT_EQ(receiver->lastDamage, 60);
    // Once stuck, the arrow becomes a pick-up itself: it carries the usable tag and its own
    // AmmoPickup is switched on.
    EXPECT_TRUE(arrow->compareTag("Usable"));
    EXPECT_TRUE(arrow->getComponent<AmmoPickup>()->enabled());
    // The struck body goes (a cleared corpse): the arrow drops instead of going with it.
    eng::World::instance().destroy(target);
    p.rig.seconds(0.2f);
    EXPECT_TRUE(a->falling);
    EXPECT_FALSE(arrow->isDestroyed());
    // The three runs add up to 2.7 s, past the waitDuration of 2 s, so the arrow must have gone
    // back by now.
    p.rig.seconds(2.0f);
    EXPECT_FALSE(arrow->activeSelf());  // back in the pool
    EXPECT_EQ(arrow->transform().parent(), &poolObj->transform());
    // The pool must still hold two live copies. An arrow destroyed along with its target would
    // leave an empty reference here.
    EXPECT_EQ(pool->objRegistry[2].pooledObjs.size(), 2u);
    for (auto& copy : pool->objRegistry[2].pooledObjs) EXPECT_TRUE(copy);
  }
}
