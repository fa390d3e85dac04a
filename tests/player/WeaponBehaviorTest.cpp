// The weapon's rules: store upgrades, audio-clock pacing, fire modes, reloads, hits by layer, the
// under-water click and the ammunition mirror.
#include <gtest/gtest.h>

#include <cmath>

#include "WeaponTestSupport.h"
#include "platform/core/Log.h"
#include "platform/store/ProfileStore.h"
#include "player/WeaponEffects.h"
#include "profile/PlayerPref.h"

using namespace weapontest;

// Level 1 leaves a gun's value as it is, and a level moves it by a tenth of the base: 20 gives 18
// at level 0 and 24 at level 3. Grenades count from level 0 instead, so 100 stays 100 there and
// becomes 120 at level 2.
TEST(WeaponUpgrades, LevelsScaleDamageForceAndRange) {
  struct Case {
    int base, level;
    bool grenade;
    int expected;
  } cases[] = {{20, 3, false, 24},  {20, 1, false, 20},  {20, 0, false, 18},
               {100, 2, true, 120}, {100, 0, true, 100}, {25, 4, false, 32}};  // 25 + 7.5 truncates to 32
  for (const Case& c : cases)
    EXPECT_EQ(WeaponBehavior::upgradedValue(c.base, c.level, c.grenade), c.expected)
        << c.base << " L" << c.level;
  // The key index is the weapon number less two, because store weapons start at slot 2, after the
  // empty hands and the knife.
  EXPECT_EQ(WeaponBehavior::upgradeKey(5), "upgrade3");
  EXPECT_EQ(WeaponBehavior::upgradeKey(2), "upgrade0");
}

// The levels sit in the profile before a slot is switched on, and range grows with damage: the
// sniper at level 2 goes from 100 to 110 and from 20 to 22. The grenade has a key of its own, so
// its weapon number 9 plays no part in the lookup.
TEST(WeaponUpgrades, ReadOnceFromTheProfileByWeaponNumber) {
  Rig rig;
  eng::ProfileStore::setInt("upgrade0", 2);
  eng::ProfileStore::setInt("upgrade3", 3);
  eng::ProfileStore::setInt("upgradegrenade", 2);
  WeaponBehavior* sniper = rig.addSlot("Sniper");
  sniper->weaponNumber = 2;
  sniper->range = 100;
  sniper->damage = 20;
  WeaponBehavior* ak = rig.addSlot("AK47");
  ak->weaponNumber = 5;
  ak->damage = 20;
  WeaponBehavior* grenade = rig.addSlot("Grenade");
  grenade->weaponNumber = 9;
  grenade->IsGarnade = true;
  grenade->damage = 100;
  rig.activate();
  for (auto* w : {sniper, ak, grenade}) w->gameObject().setActive(true);
  EXPECT_FLOAT_EQ(sniper->range, 110.0f);
  EXPECT_EQ(sniper->damage, 22);
  EXPECT_EQ(ak->damage, 24);
  EXPECT_EQ(grenade->damage, 120);
  // Drawing again does not apply them twice.
  ak->gameObject().setActive(false);
  ak->gameObject().setActive(true);
  // Initializing by hand must not scale again either: a second pass at level 3 would turn 24 into
  // 28.
  ak->InitializeWeapon();
  EXPECT_EQ(ak->damage, 24);
}

TEST(WeaponPacing, HeldTriggerFiresOncePerFireRateOnTheAudioClockAndAtOnceAfterAPause) {
  Rig rig;
  WeaponBehavior* w = rig.loneWeapon();
  w->fireRate = 0.1f;
  w->firingPauseMinimumTime = 0.1;
  std::vector<double> plays;
  // paceShot is driven directly, without engine frames, so the test owns both clocks. A true
  // result means a shot was scheduled, and lastFireTime then holds its planned play time, which
  // may lie ahead of t. That is why the spacing is measured on lastFireTime and not on t.
  for (int f = 0; f <= 60; ++f) {  // one second at 60 frames per second
    double t = f / 60.0;
    if (w->paceShot(t, 1, static_cast<float>(t))) plays.push_back(w->lastFireTime);
  }
  ASSERT_GE(plays.size(), 10u);
  ASSERT_LE(plays.size(), 11u);  // the last one is scheduled 0.1 s ahead
  for (size_t i = 1; i < plays.size(); ++i) EXPECT_NEAR(plays[i] - plays[i - 1], 0.1, 1e-6);
  // The trigger rests for half a second: the next shot plays at the moment of the press.
  double t = 1.5;
  // The last planned shot lies near 1.1 s at the latest, so by 1.5 s the pause is longer than
  // firingPauseMinimumTime. The schedule then restarts from the clock itself instead of adding 0.1
  // s to the old time.
  ASSERT_TRUE(w->paceShot(t, 1, 1.5f));
  EXPECT_DOUBLE_EQ(w->lastFireTime, t);
  // And right after it the next one is not due yet.
  EXPECT_FALSE(w->paceShot(t + 1 / 60.0, 1, 1.52f));
}

TEST(WeaponPacing, FallsBackToGameTimeWhileTheAudioClockStandsStill) {
  Rig rig;  // no audio device: the clock reads 0 every frame
  WeaponBehavior* w = rig.loneWeapon();
  w->fireRate = 0.1f;
  w->semiAuto = false;
  w->bulletsLeft = 30;
  w->ammo = 0;
  // The weapon needs some frames to notice that the audio clock does not move, so the trigger
  // stays up until audioDisabled is set.
  rig.seconds(0.5f);
  EXPECT_TRUE(w->audioDisabled);
  rig.input->fireHold = true;
  rig.seconds(1.0f);
  // One second at 0.1 s per shot makes about ten; a shot either way allows for rounding against
  // the 1/60 s frames. The magazine of 30 outlasts the run, so no reload disturbs the count.
  EXPECT_GE(w->shotsMade(), 9);
  EXPECT_LE(w->shotsMade(), 11);
  EXPECT_EQ(w->bulletsLeft, 30 - w->shotsMade());
}

TEST(WeaponFireModes, SemiAutomaticFiresOncePerPressAndBurstFiresExactlyBurstShots) {
  Rig rig;
  WeaponBehavior* w = rig.loneWeapon();
  w->fireRate = 0.1f;
  w->semiAuto = true;
  w->bulletsLeft = 30;
  rig.input->fireHold = true;
  // Two seconds are twenty times the fire rate, so a weapon that ignored semiAuto would show far
  // more than one shot.
  rig.seconds(2.0f);
  EXPECT_EQ(w->shotsMade(), 1);
  rig.input->fireHold = false;
  // The weapon must run frames with the trigger up, or the next hold would count as the same
  // press.
  rig.frames(2);
  rig.input->fireHold = true;
  rig.seconds(0.5f);
  EXPECT_EQ(w->shotsMade(), 2);

  rig.input->fireHold = false;
  rig.frames(2);
  w->semiAuto = false;
  w->burstFire = true;
  w->burstShots = 3;
  int before = w->shotsMade();
  rig.input->fireHold = true;
  // Three shots 0.1 s apart are done early in the two seconds; the rest of the hold shows that a
  // held trigger starts no second burst.
  rig.seconds(2.0f);
  EXPECT_EQ(w->shotsMade() - before, 3);
  rig.input->fireHold = false;
  rig.frames(2);
  rig.input->fireHold = true;
  rig.frames(1);
  rig.input->fireHold = false;  // a tap still completes the burst
  rig.seconds(1.0f);
  EXPECT_EQ(w->shotsMade() - before, 6);
}

// With burstAndAuto set the cycle has three stops: semi-automatic, burst, then automatic, which is
// the state with both flags false, and back to semi-automatic.
TEST(WeaponFireModes, SelectableModesCycle) {
  Rig rig;
  WeaponBehavior* w = rig.loneWeapon();
  w->fireModeSelectable = true;
  w->burstAndAuto = true;
  w->semiAuto = true;
  // One frame down and one frame up make every call a separate press.
  auto press = [&] {
    rig.input->fireModePress = true;
    rig.frames(1);
    rig.input->fireModePress = false;
    rig.frames(1);
  };
  press();
  EXPECT_TRUE(w->burstFire);
  EXPECT_FALSE(w->semiAuto);
  press();
  EXPECT_FALSE(w->burstFire);
  EXPECT_FALSE(w->semiAuto);
  press();
  EXPECT_TRUE(w->semiAuto);
}

// The magazine lacks 30 - 5 = 25 rounds. A reserve of 12 gives all it has, for 17 and 0; a reserve
// of 100 gives exactly 25, for 30 and 75. Both counts are changed in place, and the timed reload
// below must end with the same numbers as the direct call.
TEST(WeaponReload, MagazineFillsFromTheReserveAsFarAsItGoes) {
  int left = 5, reserve = 12;
  WeaponBehavior::fillMagazine(left, 30, reserve);
  EXPECT_EQ(left, 17);
  EXPECT_EQ(reserve, 0);
  left = 5, reserve = 100;
  WeaponBehavior::fillMagazine(left, 30, reserve);
  EXPECT_EQ(left, 30);
  EXPECT_EQ(reserve, 75);

  Rig rig;
  WeaponBehavior* w = rig.loneWeapon();
  w->bulletsPerClip = w->bulletsToReload = 30;
  w->bulletsLeft = 5;
  w->ammo = 12;
  w->reloadTime = 1.0f;
  rig.seconds(2.1f);  // reloads wait for the level's first two seconds
  rig.input->reloadPress = true;
  rig.frames(1);
  rig.input->reloadPress = false;
  EXPECT_TRUE(w->reloading());
  rig.seconds(1.1f);
  EXPECT_FALSE(w->reloading());
  EXPECT_EQ(w->bulletsLeft, 17);
  EXPECT_EQ(w->ammo, 0);
}

TEST(WeaponReload, SprintingAwayCompletesAReloadPastHalfwayAndCancelsAnEarlierOne) {
  // With a reload time of 2 s the parts stop it after 1.2 s and 0.8 s, either side of halfway. The
  // late stop moves 25 rounds at once, leaving 30 and 35; the early one leaves 5 and 60 untouched.
  for (float part : {0.6f, 0.4f}) {
    Rig rig;
    WeaponBehavior* w = rig.loneWeapon();
    w->bulletsPerClip = w->bulletsToReload = 30;
    w->bulletsLeft = 5;
    w->ammo = 60;
    w->reloadTime = 2.0f;
    rig.seconds(2.1f);
    w->startReload();
    ASSERT_TRUE(w->reloading());
    rig.seconds(part * w->reloadTime);
    w->interruptReload(true);
    EXPECT_FALSE(w->reloading());
    if (part > 0.5f) {
      EXPECT_EQ(w->bulletsLeft, 30) << part;
      EXPECT_EQ(w->ammo, 35);
      EXPECT_TRUE(w->sprintReloadState);
    } else {
      EXPECT_EQ(w->bulletsLeft, 5) << part;
      EXPECT_EQ(w->ammo, 60);
    }
    // This wait is longer than what was left of either reload, so a routine still running would
    // show up as a filled magazine.
    rig.seconds(2.0f);  // the stopped routine never fills it later
    if (part < 0.5f) {
      EXPECT_EQ(w->bulletsLeft, 5);
    }
  }
}

TEST(WeaponReload, ReloadEndsAimingAndClosesTheSniperScope) {
  Rig rig;
  WeaponBehavior* w = rig.loneWeapon();
  auto* gp = rig.camera->addComponent<ControllerDouble>();
  w->Ob_GPmanaer = gp;
  w->bulletsLeft = 1;
  w->ammo = 10;
  w->bulletsPerClip = w->bulletsToReload = 5;
  rig.seconds(2.1f);
  PlayerPref::CurrentWeaponName = "Sniper";
  // The zoom is set by hand after the wait, and no frame runs between here and the checks, so what
  // they see comes from startReload alone. The magazine is short and the reserve is not empty,
  // which gives the reload something to do.
  rig.fpsPlayer->zoomed = true;
  w->startReload();
  EXPECT_FALSE(rig.fpsPlayer->zoomed);
  EXPECT_EQ(gp->zoomOutCalls, 1);
}

// The eight pellets deliver the full damage of 14 apiece rather than a share of it, yet the shot
// costs one round. The limit of three applies to the visible bursts, not to the hits.
TEST(WeaponHits, ShotgunPelletsOnOneZombieDamageEachTimeButShowAtMostThreeFleshBursts) {
  Rig rig;
  eng::Object* zombie = rig.box("Zombie", {0, 0, 10}, {2, 2, 1}, 13, "Flesh");
  auto* ai = zombie->addComponent<ReceiverDouble>();
  ai->standsFor = "AI_For_Zombie";
  WeaponBehavior* w = rig.loneWeapon();
  w->projectileCount = 8;
  w->shotSpread = 0.02f;
  w->damage = 14;
  w->semiAuto = true;
  w->bulletsLeft = 8;
  rig.frames(2);
  auto* fx = rig.holder->getComponent<WeaponEffects>();
  // Impacts are counted from here, so the later difference belongs to this one trigger pull.
  int impactsBefore = fx->impactsShown;
  rig.input->fireHold = true;
  rig.frames(1);
  rig.input->fireHold = false;
  EXPECT_EQ(w->shotsMade(), 1);
  EXPECT_EQ(ai->calls, 8);
  EXPECT_FLOAT_EQ(ai->lastDamage, 14);
  EXPECT_EQ(fx->impactsShown - impactsBefore, 3);
  EXPECT_EQ(fx->lastImpactGroup, "flesh");
  EXPECT_EQ(w->bulletsLeft, 7);
}

// The bulletMask set by loneWeapon includes all the layers used here, so a zero in the table means
// the receiver was passed over, not that its layer was masked out. The second row shows that a
// CharacterDamage receiver with its AI off gets no hit.
TEST(WeaponHits, EachLayerReachesItsReceivers) {
  struct Case {
    int layer;
    const char* receiver;
    bool aiEnabled;
    int expectedCalls;
  } cases[] = {
      {13, "CharacterDamage", true, 1},
      {13, "CharacterDamage", false, 0},
      {13, "LocationDamage", true, 1},
      {13, "HeadShoot", true, 1},
      {13, "ComputerDestroy", true, 1},
      {23, "Suicide", true, 1},
      {0, "BreakableObject", true, 1},
      {1, "BreakableObject", true, 1},
      {0, "ExplosiveObject", true, 1},
      {13, "BreakableObject", true, 0},  // props answer on their own layers only
  };
  for (const Case& c : cases) {
    Rig rig;
    eng::Object* target = rig.box("Target", {0, 0, 5}, {2, 2, 1}, c.layer, "Untagged");
    auto* r = target->addComponent<ReceiverDouble>();
    r->standsFor = c.receiver;
    r->aiEnabled = c.aiEnabled;
    WeaponBehavior* w = rig.loneWeapon();
    w->bulletsLeft = 5;
    w->semiAuto = true;
    rig.input->fireHold = true;
    rig.frames(1);
    EXPECT_EQ(r->calls, c.expectedCalls) << "layer " << c.layer << " " << c.receiver;
  }
  Rig rig;
  // Layer 24 is checked through the log, as this box carries no receiver.
  rig.box("Dummy", {0, 0, 5}, {2, 2, 1}, 24, "Untagged");
  WeaponBehavior* w = rig.loneWeapon();
  w->bulletsLeft = 5;
  rig.input->fireHold = true;
  rig.frames(1);
  bool logged = false;
  for (const auto& l : eng::Log::lines()) logged |= l.text == "Die Hostage";
  EXPECT_TRUE(logged);
}

TEST(WeaponHits, AShotReachesNoFartherThanTheWeaponsRange) {
  struct Case {
    float targetFace;  // metres from the camera to the target's near face
    int expectedCalls;
  } cases[] = {{9.0f, 1}, {11.0f, 0}};
  for (const Case& c : cases) {
    Rig rig;
    // The box is 1 m deep and placed by its centre, so half a metre is added to put the near face
    // at the distance in the table.
    auto* r = rig.box("Target", {0, 0, c.targetFace + 0.5f}, {2, 2, 1}, 13, "Untagged")->addComponent<ReceiverDouble>();
    WeaponBehavior* w = rig.loneWeapon();
    w->range = 10;
    w->bulletsLeft = 5;
    w->semiAuto = true;
    rig.input->fireHold = true;
    rig.frames(1);
    // The shot must happen in both cases; otherwise a weapon that failed to fire would pass as one
    // out of range.
    EXPECT_EQ(w->shotsMade(), 1);
    EXPECT_EQ(r->calls, c.expectedCalls) << "target at " << c.targetFace << " m, range 10 m";
  }
}

// The magazine holds ten rounds throughout, so the click comes from the water and not from being
// empty. Sixty held frames give one click, and the frame with the trigger up arms the next.
TEST(WeaponUnderwater, AWeaponThatCannotFireUnderWaterClicksOncePerPress) {
  Rig rig;
  WeaponBehavior* w = rig.loneWeapon();
  w->fireableUnderwater = false;
  w->bulletsLeft = 10;
  w->noammoSnd = "empty_click";
  rig.walker->holdingBreath = true;
  rig.input->fireHold = true;
  rig.seconds(1.0f);
  EXPECT_EQ(w->shotsMade(), 0);
  EXPECT_EQ(w->noAmmoClicks(), 1);
  rig.input->fireHold = false;
  rig.frames(1);
  rig.input->fireHold = true;
  rig.frames(10);
  EXPECT_EQ(w->noAmmoClicks(), 2);
  EXPECT_EQ(w->bulletsLeft, 10);
}

TEST(WeaponAmmoMirror, CurrentEveryFrameAndFrozenWhilePaused) {
  Rig rig;
  WeaponBehavior* w = rig.loneWeapon();
  auto* gp = rig.camera->addComponent<ControllerDouble>();
  w->Ob_GPmanaer = gp;
  w->bulletsLeft = 7;
  w->ammo = 21;
  rig.frames(1);
  EXPECT_EQ(PlayerPref::BulletLeft, 7);
  EXPECT_EQ(PlayerPref::Ammo, 21);
  int calls = gp->ammoCalls;
  EXPECT_GE(calls, 1);
  // Frames still run at time scale zero, but neither PlayerPref nor the controller is updated: the
  // mirror keeps 7 while the weapon already holds 3. One frame after time resumes it catches up.
  eng::Time::setTimeScale(0);
  w->bulletsLeft = 3;
  rig.frames(3);
  EXPECT_EQ(PlayerPref::BulletLeft, 7);
  EXPECT_EQ(gp->ammoCalls, calls);
  eng::Time::setTimeScale(1);
  rig.frames(1);
  EXPECT_EQ(PlayerPref::BulletLeft, 3);
}
