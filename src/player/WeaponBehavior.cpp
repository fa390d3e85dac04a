/*
 * Runs a weapon of the inventory: ammunition, shot pacing, sprint pose, throws, quick melee and
 * the state shown to the player component. awake() upgrades and clamps the scene's values and
 * links the holder's parts, InitializeWeapon() prepares the weapon for use, and update() then
 * works through the frame. The steps of update() pass flags to each other, so their order counts:
 * sprintRules() decides canShoot, pullAndRelease() raises doReleaseFire, and triggerStep() turns
 * the trigger and that flag into calls of Fire(). Shot slots run on the audio clock, while draw,
 * pull and melee timers use game time.
 */
#include "player/WeaponBehavior.h"
#include "player/WeaponRules.h"

#include "mission/GameLayers.h"
#include <algorithm>
#include <cmath>

#include "player/FPSRigidBodyWalker.h"
#include "platform/anim/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/ProfileStore.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/Ironsights.h"
#include "player/PelObjectPool.h"
#include "player/PlayerWeapons.h"
#include "player/ShellEjection.h"
#include "player/SmoothMouseLook.h"
#include "player/WeaponEffects.h"
#include "player/WeaponHitReceiver.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

TORVANE_REGISTER_COMPONENT(WeaponBehavior)

void WeaponBehavior::describe(eng::ClassBuilder<WeaponBehavior>& c) {
  c.field("weaponMesh", &WeaponBehavior::weaponMesh, "the visible model");
  c.field("weaponDropObj", &WeaponBehavior::weaponDropObj, "template thrown when the weapon is dropped");
  c.field("haveWeapon", &WeaponBehavior::haveWeapon, "owned");
  c.field("cycleSelect", &WeaponBehavior::cycleSelect, "reached by cycling and direct choice");
  c.field("droppable", &WeaponBehavior::droppable, "can be dropped for another weapon");
  c.field("addsToTotalWeaps", &WeaponBehavior::addsToTotalWeaps, "counts toward the inventory capacity");
  c.field("weaponNumber", &WeaponBehavior::weaponNumber, "slot index (set by the inventory)");
  c.field("ammo", &WeaponBehavior::ammo, "reserve rounds").range(0, 100000);
  c.field("IsGarnade", &WeaponBehavior::IsGarnade, "the grenade weapon");
  c.field("bulletsLeft", &WeaponBehavior::bulletsLeft, "rounds in the magazine").range(0, 100000);
  c.field("bulletsPerClip", &WeaponBehavior::bulletsPerClip, "magazine size").range(0, 100000);
  // When this equals bulletsPerClip the weapon changes whole magazines; a different value marks
  // shell-by-shell loading. tellPlayer() and InitializeWeapon() test for that inequality, so a
  // change to either number can change the kind of reload.
  c.field("bulletsToReload", &WeaponBehavior::bulletsToReload,
          "rounds per reload pass (= magazine: magazine reload)");
  c.field("maxAmmo", &WeaponBehavior::maxAmmo, "reserve capacity").range(0, 100000);
  c.field("damage", &WeaponBehavior::damage, "damage per hit (before upgrades)").unit("hit points");
  c.field("force", &WeaponBehavior::force, "push on struck rigid bodies (before upgrades)");
  c.field("range", &WeaponBehavior::range, "reach of a shot (before upgrades)").unit("m");
  c.field("fireRate", &WeaponBehavior::fireRate, "time between shots").unit("s").range(0.001, 60);
  c.field("projectileCount", &WeaponBehavior::projectileCount, "rays (pellets) per shot").range(1, 64);
  c.field("projectilePoolIndex", &WeaponBehavior::projectilePoolIndex,
          "object pool entry of the projectile; 0: rays");
  c.field("arrowVisibleDelay", &WeaponBehavior::arrowVisibleDelay,
          "an arrow stays undrawn this long with a near camera or the third-person view")
      .unit("s");
  c.field("projSpawnForward", &WeaponBehavior::projSpawnForward,
          "distance ahead of the camera a projectile starts")
      .unit("m");
  c.field("projectileForce", &WeaponBehavior::projectileForce, "launch impulse");
  c.field("pullProjectileForce", &WeaponBehavior::pullProjectileForce, "the hold time scales the launch");
  c.field("minimumProjForce", &WeaponBehavior::minimumProjForce, "launch impulse at no hold");
  c.field("projRotUp", &WeaponBehavior::projRotUp, "random spin about the right axis");
  c.field("projRotSide", &WeaponBehavior::projRotSide, "random spin about the up axis");
  c.field("fireOnRelease", &WeaponBehavior::fireOnRelease, "fires when the trigger is let go (throws)");
  c.field("useWeaponKick", &WeaponBehavior::useWeaponKick, "shots kick the weapon and the view");
  c.field("pullTime", &WeaponBehavior::pullTime, "pull before a release can throw").unit("s");
  c.field("releaseTime", &WeaponBehavior::releaseTime, "delay from the throw to the return").unit("s");
  c.field("maxHoldTime", &WeaponBehavior::maxHoldTime, "hold for the full throw").unit("s");
  c.field("pullBackAmt", &WeaponBehavior::pullBackAmt, "draw-back of the weapon at full hold").unit("m");
  c.field("fuseTime", &WeaponBehavior::fuseTime,
          "grenade fuse (kept for content; the grenade's own fuse counts)")
      .unit("s");
  c.field("fireModeSelectable", &WeaponBehavior::fireModeSelectable,
          "the fire-mode control switches semi, burst and automatic");
  c.field("semiAuto", &WeaponBehavior::semiAuto, "one shot per press");
  c.field("burstFire", &WeaponBehavior::burstFire, "burstShots per press");
  c.field("burstAndAuto", &WeaponBehavior::burstAndAuto, "mode cycle goes semi, burst, automatic");
  c.field("burstShots", &WeaponBehavior::burstShots, "shots per burst").range(1, 100);
  c.field("silentShots", &WeaponBehavior::silentShots, "shots that enemies do not hear");
  c.field("fireableUnderwater", &WeaponBehavior::fireableUnderwater, "fires with the camera under water");
  c.field("unarmed", &WeaponBehavior::unarmed, "bare hands");
  c.field("doReload", &WeaponBehavior::doReload, "false: every shot takes from the reserve");
  c.field("nonReloadWeapon", &WeaponBehavior::nonReloadWeapon,
          "ammunition pick-ups do not count it as a reloading weapon");
  c.field("showAimingCrosshair", &WeaponBehavior::showAimingCrosshair, "crosshair shown while aiming");
  c.field("showZoomedCrosshair", &WeaponBehavior::showZoomedCrosshair, "crosshair shown while zoomed in");
  c.field("PistolSprintAnim", &WeaponBehavior::PistolSprintAnim, "pistol sprint and reload clips");
  c.field("verticalWeapon", &WeaponBehavior::verticalWeapon, "lowered further when put away");
  // Values grouped in a record are registered with two member pointers, the record and the field
  // inside it, but under a flat name: melee.meleeSwingDelay is known to content as
  // "meleeSwingDelay".
  c.field("meleeSwingDelay", &WeaponBehavior::melee, &WeaponMeleeRecord::meleeSwingDelay,
          "delay from swing to strike; non-zero: melee weapon")
      .unit("s");
  c.field("offhandMeleeAttack", &WeaponBehavior::melee, &WeaponMeleeRecord::offhandMeleeAttack, "quick melee allowed");
  c.field("meleeAttackTime", &WeaponBehavior::melee, &WeaponMeleeRecord::meleeAttackTime,
          "time between quick melee attacks")
      .unit("s");
  c.field("offhandMeleeDelay", &WeaponBehavior::melee, &WeaponMeleeRecord::offhandMeleeDelay,
          "delay from a quick melee swing to its strike")
      .unit("s");
  c.field("offhandMeleeRange", &WeaponBehavior::melee, &WeaponMeleeRecord::offhandMeleeRange,
          "reach of a quick melee strike")
      .unit("m");
  c.field("offhandMeleeDamage", &WeaponBehavior::melee, &WeaponMeleeRecord::offhandMeleeDamage,
          "damage of a quick melee strike")
      .unit("hit points");
  c.field("allowDownwardMelee", &WeaponBehavior::melee, &WeaponMeleeRecord::allowDownwardMelee,
          "melee strikes may aim downward");
  c.field("meleeIfNoAmmo", &WeaponBehavior::melee, &WeaponMeleeRecord::meleeIfNoAmmo,
          "with no ammunition the trigger strikes instead of clicking");
  c.field("dropWillDupe", &WeaponBehavior::melee, &WeaponMeleeRecord::dropWillDupe,
          "a drop would copy the weapon, so it is not dropped");
  c.field("weaponUnzoomPosition", &WeaponBehavior::weaponUnzoomPosition, "hip pose in the holder").unit("m");
  c.field("weaponZoomPosition", &WeaponBehavior::weaponZoomPosition, "aiming pose in the holder").unit("m");
  c.field("weaponSprintPosition", &WeaponBehavior::weaponSprintPosition, "sprint pose").unit("m");
  c.field("weaponSprintRotation", &WeaponBehavior::weaponSprintRotation, "sprint pose (euler)")
      .unit("degrees");
  c.field("weaponCrouchYPosition", &WeaponBehavior::weaponCrouchYPosition,
          "height of the weapon in the holder crouched")
      .unit("m");
  c.field("canZoom", &WeaponBehavior::zoom, &WeaponZoomRecord::canZoom, "the zoom control aims");
  c.field("zoomIsBlock", &WeaponBehavior::zoom, &WeaponZoomRecord::zoomIsBlock, "the zoom control blocks instead");
  c.field("hitCancelsBlock", &WeaponBehavior::zoom, &WeaponZoomRecord::hitCancelsBlock,
          "a blocked hit ends the block");
  c.field("shootFromBlock", &WeaponBehavior::zoom, &WeaponZoomRecord::shootFromBlock, "fires while blocking");
  c.field("onlyBlockMelee", &WeaponBehavior::zoom, &WeaponZoomRecord::onlyBlockMelee,
          "a block stops only melee blows");
  c.field("blockDefenseAmt", &WeaponBehavior::zoom, &WeaponZoomRecord::blockDefenseAmt,
          "share of the damage a block stops, 0..1");
  c.field("blockCoverage", &WeaponBehavior::zoom, &WeaponZoomRecord::blockCoverage,
          "facing (dot product toward the attacker) above which a block stops a hit");
  c.field("zoomFOV", &WeaponBehavior::zoom, &WeaponZoomRecord::zoomFOV, "field of view while aiming")
      .unit("degrees")
      .range(1, 179);
  c.field("zoomFOVDz", &WeaponBehavior::zoom, &WeaponZoomRecord::zoomFOVDz,
          "field of view while aiming in dead-zone mode")
      .unit("degrees")
      .range(1, 179);
  c.field("zoomSensitivity", &WeaponBehavior::zoom, &WeaponZoomRecord::zoomSensitivity,
          "look sensitivity while aiming")
      .unit("degrees");
  c.field("strafeSideZoom", &WeaponBehavior::zoom, &WeaponZoomRecord::strafeSideZoom,
          "sideways move factor while aiming (kept for content; not read)");
  c.field("fireAnimSpeed", &WeaponBehavior::fireAnimSpeed, "playback rate of the fire clip");
  c.field("fireAnimFadeSpeed", &WeaponBehavior::fireAnimFadeSpeed, "cross-fade into the fire clip").unit("s");
  c.field("meleeAnimSpeed", &WeaponBehavior::meleeAnimSpeed, "playback rate of the melee clip");
  c.field("PullAnimSpeed", &WeaponBehavior::PullAnimSpeed, "playback rate of the pull clip");
  c.field("bulletMask", &WeaponBehavior::bulletMask, "layers a shot can hit (bit per layer)");
  c.field("reloadTime", &WeaponBehavior::reloadTime, "time per reload (per pass for shell weapons)")
      .unit("s");
  c.field("reloadAnimSpeed", &WeaponBehavior::reloadAnimSpeed, "playback rate of the reload clip");
  c.field("shellRldAnimSpeed", &WeaponBehavior::shellRldAnimSpeed,
          "playback rate of a shell-by-shell reload clip");
  c.field("readyAnimSpeed", &WeaponBehavior::readyAnimSpeed, "playback rate of the draw clip");
  c.field("readyTime", &WeaponBehavior::readyTime, "delay from drawing to the first shot").unit("s");
  c.field("offhandThrowReadyMod", &WeaponBehavior::offhandThrowReadyMod,
          "ready time factor for an off-hand throw");
  c.field("reloadLastTime", &WeaponBehavior::reloadLastTime, "the last shell's closing").unit("s");
  c.field("shotOrigin", &WeaponBehavior::shotOrigin, "object the shots start from (else the camera)");
  c.field("shotOriginDist", &WeaponBehavior::shotOriginDist, "distance along the muzzle where shots start")
      .unit("m");
  c.field("muzzleFlash", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::muzzleFlash, "flash object (its MeshRenderer's alpha is animated)");
  c.field("muzzleLightObj", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::muzzleLightObj, "object with the muzzle Light");
  c.field("muzzleSmokeParticles", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::muzzleSmokeParticles,
          "smoke at the muzzle after a shot");
  c.field("barrelSmokeParticles", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::barrelSmokeParticles,
          "smoke from the barrel after a run of shots");
  c.field("muzzleLightDelay", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::muzzleLightDelay,
          "time after a shot before the muzzle light fades")
      .unit("s");
  c.field("muzzleLightReduction", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::muzzleLightReduction,
          "muzzle light intensity lost")
      .unit("/s");
  c.field("muzzleLightIntensity", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::muzzleLightIntensity,
          "muzzle light intensity of a shot");
  c.field("smokeForward", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::smokeForward,
          "distance along the aim the smoke starts")
      .unit("m");
  c.field("barrelSmokeDuration", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::barrelSmokeDuration,
          "barrel smoke lasts this long")
      .unit("s");
  c.field("barrelSmokeShots", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::barrelSmokeShots, "rounds in a row before barrel smoke");
  c.field("useBarrelSmoke", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::useBarrelSmoke,
          "barrel smoke after a run of shots");
  c.field("useMuzzleSmoke", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::useMuzzleSmoke,
          "muzzle smoke after a shot");
  c.field("useTracers", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::useTracers, "shots draw tracers");
  c.field("tracerDist", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::tracerDist,
          "distance ahead of the camera a tracer starts")
      .unit("m");
  c.field("tracerDistSwim", &WeaponBehavior::muzzle, &WeaponMuzzleRecord::tracerDistSwim,
          "distance ahead of the camera a tracer starts under water")
      .unit("m");
  c.field("shotSpread", &WeaponBehavior::shotSpread, "spread half-width at 1 m (hip)");
  c.field("kickUp", &WeaponBehavior::kick, &WeaponKickRecord::kickUp, "upward kick of a shot")
      .unit("degrees");
  c.field("kickSide", &WeaponBehavior::kick, &WeaponKickRecord::kickSide, "sideways kick of a shot")
      .unit("degrees");
  c.field("kickRoll", &WeaponBehavior::kick, &WeaponKickRecord::kickRoll, "roll kick of a shot")
      .unit("degrees");
  c.field("kickBackAmtUnzoom", &WeaponBehavior::kick, &WeaponKickRecord::kickBackAmtUnzoom,
          "push-back of a shot from the hip")
      .unit("m");
  c.field("kickBackAmtZoom", &WeaponBehavior::kick, &WeaponKickRecord::kickBackAmtZoom,
          "push-back of a shot while aiming")
      .unit("m");
  c.field("useViewClimb", &WeaponBehavior::kick, &WeaponKickRecord::useViewClimb, "shots climb the view");
  c.field("viewClimbUp", &WeaponBehavior::kick, &WeaponKickRecord::viewClimbUp, "upward view climb per shot");
  c.field("viewClimbSide", &WeaponBehavior::kick, &WeaponKickRecord::viewClimbSide,
          "sideways view climb per shot");
  c.field("viewClimbRight", &WeaponBehavior::kick, &WeaponKickRecord::viewClimbRight,
          "rightward bias of the sideways view climb");
  c.field("useRecoilIncrease", &WeaponBehavior::kick, &WeaponKickRecord::useRecoilIncrease,
          "recoil grows over a run of shots");
  c.field("shotsBeforeRecoil", &WeaponBehavior::kick, &WeaponKickRecord::shotsBeforeRecoil,
          "shots of a run before recoil grows");
  c.field("viewKickIncrease", &WeaponBehavior::kick, &WeaponKickRecord::viewKickIncrease,
          "divisor of the view kick's growth (larger: slower)");
  c.field("aimDirRecoilIncrease", &WeaponBehavior::kick, &WeaponKickRecord::aimDirRecoilIncrease,
          "divisor of the aim spread's growth (larger: slower)");
  c.field("spawnShell", &WeaponBehavior::shell, &WeaponShellRecord::spawnShell, "shots eject shells");
  c.field("shellRBPoolIndex", &WeaponBehavior::shell, &WeaponShellRecord::shellRBPoolIndex, "object pool entry of the shell");
  c.field("shellEjectPosition", &WeaponBehavior::shell, &WeaponShellRecord::shellEjectPosition,
          "object where shells leave the weapon");
  c.field("shellEjectDelay", &WeaponBehavior::shell, &WeaponShellRecord::shellEjectDelay,
          "delay from a shot to its shell")
      .unit("s");
  c.field("shellForce", &WeaponBehavior::shell, &WeaponShellRecord::shellForce,
          "impulse of an ejected shell");
  c.field("shellUp", &WeaponBehavior::shell, &WeaponShellRecord::shellUp,
          "upward share of the shell's impulse");
  c.field("shellSide", &WeaponBehavior::shell, &WeaponShellRecord::shellSide,
          "sideways share of the shell's impulse");
  c.field("shellForward", &WeaponBehavior::shell, &WeaponShellRecord::shellForward,
          "forward share of the shell's impulse");
  c.field("shellRotateUp", &WeaponBehavior::shell, &WeaponShellRecord::shellRotateUp,
          "largest random spin of a shell about the right axis");
  c.field("shellRotateSide", &WeaponBehavior::shell, &WeaponShellRecord::shellRotateSide,
          "largest random spin of a shell about the up axis");
  c.field("shellDuration", &WeaponBehavior::shell, &WeaponShellRecord::shellDuration,
          "a shell lies this long before it returns to its pool")
      .unit("s");
  c.field("fireSnd", &WeaponBehavior::fireSnd, "clip of a shot (audio library)");
  c.field("meleeSnd", &WeaponBehavior::meleeSnd, "clip of a melee swing");
  c.field("reloadSnd", &WeaponBehavior::reloadSnd, "clip of a reload");
  c.field("reloadLastSnd", &WeaponBehavior::reloadLastSnd, "clip of the last shell's closing");
  c.field("noammoSnd", &WeaponBehavior::noammoSnd,
          "clip of an empty click (also the mode switch and the light)");
  c.field("readySnd", &WeaponBehavior::readySnd, "clip of the draw");
  c.field("pullSnd", &WeaponBehavior::pullSnd, "clip of a pull");
  c.field("fireVol", &WeaponBehavior::fireVol, "volume of the shot clip").range(0, 1);
  c.field("schedulingTime", &WeaponBehavior::schedulingTime, "the shot clip is scheduled this far ahead")
      .unit("s");
  c.field("useLight", &WeaponBehavior::useLight, "the flashlight control switches the weapon's light");
  c.field("lightBaseObj", &WeaponBehavior::lightBaseObj, "object of the weapon's light");
  c.op("InitializeWeapon", &WeaponBehavior::InitializeWeapon);
  c.op("Fire", &WeaponBehavior::Fire);
  c.op("CancelWeaponPull", &WeaponBehavior::CancelWeaponPull);
  c.op("CheckForReload", &WeaponBehavior::CheckForReload);
  // The registered name differs from the method here: callers by name use "Reload" and reach
  // startReload().
  c.op("Reload", &WeaponBehavior::startReload);
}

// ---------------------------------------------------------------------------------------------
// Rules

int WeaponBehavior::upgradedValue(int base, int level, bool grenade) {
  // A step is a tenth of the base value. Grenade levels count from 0 and other weapons from 1, so
  // a base of 40 at level 3 becomes 40 + 4 * 2 = 48 for a gun and 40 + 4 * 3 = 52 for a grenade.
  // The result is cut to a whole number, not rounded.
  int steps = grenade ? level : level - 1;
  return static_cast<int>(std::trunc(base + base * 0.1 * steps));
}

std::string WeaponBehavior::upgradeKey(int weaponNumber) {
  // Store indices start at weapon number 2, which maps to index 0. applyUpgrades() returns before
  // this call for lower numbers, which would give a negative index.
  return keys::upgrade(weaponNumber - 2);
}

// Tops the magazine up from the reserve, both changed in place. With 12 of 30 rounds left and 50
// in reserve, 18 move over, leaving 30 and 32; with 10 in reserve they all move, leaving 22 and 0.
// The floor of 0 on the needed rounds stops an over-full magazine from adding to the reserve.
void WeaponBehavior::fillMagazine(int& left, int perClip, int& reserve) {
  int needed = std::max(0, perClip - left);
  if (reserve >= needed) {
    left = perClip;
    reserve -= needed;
  } else {
    left += reserve;
    reserve = 0;
  }
}

void WeaponBehavior::applyUpgrades() {
  // The upgraded numbers are written back over the base values, so a second pass would compound
  // them. The flag limits this to one pass per instance.
  if (upgraded_) return;
  upgraded_ = true;
  // Bare hands and the backup knife have no store index: they keep their base values.
  if (!IsGarnade && weaponNumber < 2) return;
  int level = IsGarnade ? eng::ProfileStore::getInt(keys::upgradegrenade, 0)
                        : eng::ProfileStore::getInt(upgradeKey(weaponNumber), 0);
  damage = upgradedValue(damage, level, IsGarnade);
  force = upgradedValue(force, level, IsGarnade);
  // The reach is cut to whole metres as well: 25 m at weapon level 2 gives 27.5, stored as 27.
  range = static_cast<float>(std::trunc(range + range * 0.1 * (IsGarnade ? level : level - 1)));
}

// Decides whether a shot may go at clock time t and, if so, books the next slot. A true result has
// already moved lastFireTime and nextFireTime on, so ask once per intended shot and act on the
// answer.
bool WeaponBehavior::paceShot(double t, float timeScale, float now) {
  // lastFireTime is the planned time of the last shot and can lie slightly ahead of t. A set
  // fraction of fireRate must pass after it before another shot can be booked.
  if (t < lastFireTime + weapon_rules::kEarlyShotFraction * fireRate) return false;
  // Without this a slot left far behind by a pause would let shot after shot through until the
  // slots had caught up with t.
  if (t > lastFireTime + firingPauseMinimumTime) nextFireTime = t;  // the trigger was idle
  // With fireRate 0.1, schedulingTime 0.05 and a shot due at 5.00, a call at 4.96 passes once the
  // gate above is open: lastFireTime becomes 5.00 and the next slot 5.10, so slots follow the
  // planned times rather than the frame times. In slow motion a shot must also be fireRate game
  // seconds after shootStartTime, since t may come from the audio clock.
  if ((timeScale >= 1 || now >= shootStartTime + fireRate) && nextFireTime - schedulingTime < t) {
    lastFireTime = nextFireTime;
    nextFireTime += fireRate;
    return true;
  }
  return false;
}

double WeaponBehavior::fireClock() const {
  return clockStalled_ ? eng::Time::timeAsDouble() : time;
}

bool WeaponBehavior::isReady(float now) const {
  // The comparison is strict, so even a ready time of 0 needs startTime to lie in the past.
  return now - startTime > readyTimeAmt;
}

bool WeaponBehavior::reloading() const {
  // With an Ironsights component on the player its flag is the one that counts, so what other code
  // writes there is seen here too. The local flag answers only when there is no such component.
  if (Ironsights* s = IronsightsComponent.get()) return s->reloading;
  return localReloading_;
}

void WeaponBehavior::setReloading(bool on) {
  // Written in both cases, because onDisable() uses the local flag to tell whether this weapon was
  // the one that started the reload.
  localReloading_ = on;
  if (Ironsights* s = IronsightsComponent.get()) s->reloading = on;
}

// ---------------------------------------------------------------------------------------------
// Creation and drawing

eng::Transform* WeaponBehavior::cameraTransform() const {
  if (eng::Object* c = mainCamObj.get()) return &c->transform();
  return nullptr;
}

float WeaponBehavior::capsuleRadius() const {
  if (eng::Object* p = playerObj.get())
    if (auto* cap = p->getComponent<eng::CapsuleCollider>()) return cap->radius();
  return 0.5f;
}

// Works outward from the camera: its parent carries the mouse look, and its CameraControl names
// the player and the holder. Object links that are already set are kept, while the component links
// are fetched anew. InitializeWeapon() calls this again, which picks up objects that did not exist
// yet during awake().
void WeaponBehavior::gatherLinks() {
  eng::World& w = eng::World::instance();
  eng::Object* cam = w.find("Main Camera");
  if (cam) {
    mainCamObj = cam;
    CameraControlComponent = cam->getComponent<CameraControl>();
    CameraAnimationComponent = cam->getComponent<eng::Animation>();
    if (eng::Transform* rig = cam->transform().parent())
      MouseLookComponent = rig->gameObject().getComponent<SmoothMouseLook>();
  }
  if (CameraControl* cc = CameraControlComponent.get()) {
    if (!playerObj) playerObj = cc->playerObj;
    if (!weaponObj) weaponObj = cc->weaponObj;
  }
  // Last choice for the holder: the weapon's parent, after a link set beforehand and the one from
  // CameraControl.
  if (!weaponObj)
    if (eng::Transform* p = transform().parent()) weaponObj = &p->gameObject();
  if (!playerObj) playerObj = w.find("FPS Player");
  if (eng::Object* p = playerObj.get()) {
    FPSPlayerComponent = p->getComponent<FPSPlayer>();
    FPSWalkerComponent = p->getComponent<FPSRigidBodyWalker>();
    InputComponent = p->getComponent<InputControl>();
    IronsightsComponent = p->getComponent<Ironsights>();
  }
  if (eng::Object* h = weaponObj.get()) {
    PlayerWeaponsComponent = h->getComponent<PlayerWeapons>();
    WeaponEffectsComponent = h->getComponent<WeaponEffects>();
  }
  AnimationComponent = getComponent<eng::Animation>();
  if (eng::Object* m = weaponMesh.get()) WeaponAnimationComponent = m->getComponent<eng::Animation>();
  // The link is looked up just when this setting is on; mirrorAmmo() skips its call while the link
  // is empty.
  if (PlayerPref::is_apply_chang)
    if (eng::Object* gp = w.find("GP_Manager")) Ob_GPmanaer = gp->getComponent("GP_manager");
}

void WeaponBehavior::setMuzzleFlashReduction() {
  // Two or more pellets decide the fade before the fire mode is looked at. Because the other two
  // cases depend on semiAuto, switchFireMode() calls this again after a change.
  if (projectileCount >= 2)
    muzzle.muzzleFlashReduction = weapon_rules::kPelletFlashFade;
  else
    muzzle.muzzleFlashReduction = semiAuto ? weapon_rules::kSemiFlashFade : weapon_rules::kAutoFlashFade;
}

void WeaponBehavior::awake() {
  applyUpgrades();
  gatherLinks();
  // Audio: the holder's first source fires, the second plays the other sounds, the third
  // alternates with the first for scheduled automatic fire.
  if (eng::Object* h = weaponObj.get()) {
    auto sources = h->getComponents<eng::AudioSource>();
    if (sources.size() < 3) {
      eng::Log::error("WeaponBehavior (" + gameObject().name() + "): the weapon holder " + h->name() +
                      " needs three AudioSources, has " + std::to_string(sources.size()));
    }
    if (!sources.empty()) firefx_ = autoFire1_ = sources[0];
    // With fewer than three sources the roles fall together: playClip() uses the shot source when
    // the second is absent, and the alternating source below becomes the shot source itself.
    if (sources.size() > 1) otherfx_ = sources[1];
    autoFire2_ = sources.size() > 2 ? sources[2] : firefx_;
  }
  // This is a world position taken once, here. A shotOrigin object wins; shotOriginDist matters
  // only for the fallback, which starts at the muzzle flash and goes forward from it.
  if (eng::Object* so = shotOrigin.get())
    origin = so->transform().position();
  else if (eng::Object* mf = muzzle.muzzleFlash.get())
    origin = mf->transform().position() + mf->transform().forward() * shotOriginDist;
  // Bare hands skip the rest, so their ammunition numbers are not clamped and their clip speeds
  // stay as they are.
  if (unarmed) return;
  if (melee.meleeSwingDelay == 0) {
    if (eng::Object* mf = muzzle.muzzleFlash.get()) mf->setActive(false);
    if (eng::Object* ml = muzzle.muzzleLightObj.get())
      if (auto* l = ml->getComponent<eng::Light>()) l->setEnabled(false);
    bulletsLeft = std::clamp(bulletsLeft, 0, bulletsPerClip);
  } else {
    // A melee weapon gets a full magazine, so that checks on bulletsLeft do not take it for empty.
    bulletsLeft = bulletsPerClip;
  }
  setMuzzleFlashReduction();
  // The shot mask without the water surface layer, for casts that must pass through the surface.
  // The other layer bits stay as set in bulletMask.
  liquidMask = bulletMask & ~static_cast<int>(layers::bit(layers::WaterSurface));
  shootStartTime = -1.0f;
  shotSpreadAmt = shotSpread;
  for (eng::Animation* a : {AnimationComponent.get(), WeaponAnimationComponent.get()}) {
    if (!a) continue;
    // Starting value only: playAnim() sets the speed again whenever it starts a clip, and
    // sprintRules() passes the direction it needs.
    if (auto* s = a->state("RifleSprinting")) s->speed = -1.5f;
    if (PistolSprintAnim)
      if (auto* s = a->state("PistolSprinting")) s->speed = -1.5f;
    if (auto* s = a->state("Fire")) s->speed = fireAnimSpeed;
    if (auto* s = a->state("Ready")) s->speed = readyAnimSpeed;
    if (auto* s = a->state("Reload")) s->speed = reloadAnimSpeed;
    if (bulletsToReload != bulletsPerClip)
      if (auto* s = a->state("Neutral")) s->speed = 1.5f;
  }
  initialSilentShots = silentShots;
  ammo = std::clamp(ammo, 0, maxAmmo);
  // A setting larger than the magazine ends up equal to it, and from then on the weapon counts as
  // one that reloads by magazine.
  bulletsToReload = std::clamp(bulletsToReload, 0, bulletsPerClip);
  recoveryTimeAmt = PistolSprintAnim ? weapon_rules::kPistolRecoverySeconds : weapon_rules::kRecoverySeconds;
}

void WeaponBehavior::InitializeWeapon() {
  gatherLinks();
  if (eng::AudioSource* f = firefx_.get()) f->spatialBlend = 0;
  // A pull left from the last time the weapon was in hand must not carry on, or the first frame
  // could release a throw nobody started.
  CancelWeaponPull();
  offhandPulled_ = false;
  // paceShot() treats a gap longer than this as an idle trigger, so a pause of more than one
  // fireRate starts the slots anew.
  firingPauseMinimumTime = fireRate;
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  // A weapon that feeds straight from the reserve has nothing to show once that is used up, so its
  // model is hidden. It is shown again when drawn in another state, unless the player is carrying
  // an object.
  if (!doReload && ammo <= 0 && !unarmed && melee.meleeSwingDelay == 0) {
    if (walker) walker->hideWeapon = true;
  } else if (walker && walker->hideWeapon && !walker->holdingObject) {
    walker->hideWeapon = false;
  }
  // Melee weapons and weapons with a magazine can be drawn without reserve rounds; only one that
  // feeds from the reserve needs some.
  bool usable = ammo > 0 || doReload || melee.meleeSwingDelay > 0;
  PlayerWeapons* inv = PlayerWeaponsComponent.get();
  float now = eng::Time::time();
  // The draw below belongs to a weapon change, so it needs a switch that began less than
  // switchDuration ago. A later call, outside a switch and after the level start, leaves startTime
  // and readyTimeAmt as they were.
  bool switchingNow = inv && now - inv->switchTime < inv->switchDuration;
  if (usable && eng::Time::timeSinceLevelLoad() > weapon_rules::kLevelStartSeconds && switchingNow) {
    // The reload flag can be shared through Ironsights, so it may still be up from before the
    // draw. It is ended first, or the drawn weapon would count as reloading.
    if (reloading()) interruptReload(false);
    startTime = now;
    if (fireOnRelease || bulletsToReload != bulletsPerClip) {
      for (eng::Animation* a : {AnimationComponent.get(), WeaponAnimationComponent.get()}) {
        if (!a) continue;
        // Both clips are put at their end (normalised time 1), so a throw or shell-loaded weapon
        // does not come up in the middle of an earlier motion.
        if (auto* s = a->state("Ready")) s->setNormalizedTime(1);
        if (auto* s = a->state("Fire")) s->setNormalizedTime(1);
      }
    }
    // An off-hand throw comes up without the draw clip and sound and with a scaled wait: a
    // readyTime of 0.6 s and a factor of 0.5 make it ready after 0.3 s.
    if (!isOffhandThrow) {
      readyTimeAmt = readyTime;
      playClip(readySnd);
      playAnim(WeaponAnimationComponent.get(), "Ready", readyAnimSpeed, 0.35f, true);
    } else {
      readyTimeAmt = readyTime * offhandThrowReadyMod;
    }
  } else if (eng::Time::timeSinceLevelLoad() <= weapon_rules::kLevelStartSeconds) {
    // At level start the weapon is in hand at once.
    startTime = weapon_rules::kLongAgo;
    // Together with a start time in the distant past this makes isReady() true from the first
    // frame.
    readyTimeAmt = 0;
  }
}

// Drops a pull in progress and its hold strength. doReleaseFire is left alone, so a throw that has
// already been let go is not called back.
void WeaponBehavior::CancelWeaponPull() {
  releaseAnimState = fireOnReleaseState = pullAnimState = false;
  fireHoldTimer = fireHoldMult = 0;
}

void WeaponBehavior::onDisable() {
  // Putting the weapon away ends its routines (the engine stops them); the flags go with them.
  shotRoutine_ = {};
  reloadRoutine_ = {};
  reloadFromSprint_ = false;
  // Asks the local flag rather than reloading(): the shared flag may belong to a reload this
  // weapon did not start, and that one must survive.
  if (localReloading_) setReloading(false);
  shooting = false;
  burstState = false;
  burstShotsFired = 0;
}

// ---------------------------------------------------------------------------------------------
// Helpers

void WeaponBehavior::playClip(const std::string& clip, float volume, float pitch, int source) {
  if (clip.empty() || !PlayerPref::IsSoundOn) return;
  // Source 0 is the shot source and other values mean the second one. If the chosen source is
  // missing the shot source is tried, and without that the clip is skipped.
  eng::AudioSource* s = source == 0 ? firefx_.get() : otherfx_.get();
  if (!s) s = firefx_.get();
  if (!s) return;
  if (auto c = eng::AudioLibrary::get(clip)) {
    s->pitch = pitch;
    s->playOneShot(c, volume);
  }
}

void WeaponBehavior::playAnim(eng::Animation* a, std::string_view clip, float speed, float fade,
                              bool rewind) {
  if (!a) return;
  eng::AnimationState* s = a->state(clip);
  if (!s) return;  // a weapon without that clip skips it
  // Set before the clip starts, so it runs at this rate from its first frame. A negative speed
  // plays it backwards, which sprintRules() uses to raise the weapon again.
  s->speed = speed;
  // Needed when the same clip may still be running, for example a second pull soon after the
  // first; otherwise it would continue from where it is.
  if (rewind) a->rewind(clip);
  if (fade > 0)
    a->crossFade(clip, fade);
  else
    a->play(clip);
}

bool WeaponBehavior::walkerSprinting() const {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  // Lying prone lowers the weapon in the same way as sprinting. Leaving the ground without a jump,
  // as on a step, keeps the pose until the fall exceeds the limit, while a jump, a crouch or
  // cancelSprint ends it at once.
  return w && (w->sprintActive || w->prone) && (w->grounded || !w->jumping) && !w->crouched &&
         w->fallingDistance <= weapon_rules::kSprintFallLimit && !w->cancelSprint;
}

bool WeaponBehavior::underwaterBlocked() const {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  if (!w || !w->holdingBreath) return false;
  // Even a weapon that fires under water is blocked while the player swims with the gun lowered.
  return !fireableUnderwater || (w->lowerGunForSwim && w->swimming);
}

// ---------------------------------------------------------------------------------------------
// Every frame

void WeaponBehavior::mirrorAmmo() {
  // The copy goes one way: whatever is written to these mirrors elsewhere is overwritten in the
  // next unpaused frame. Change bulletsLeft and ammo instead.
  PlayerPref::BulletLeft = bulletsLeft;
  PlayerPref::Ammo = ammo;
  // Called after both numbers are stored, so a handler that reads the mirrors gets this frame's
  // values.
  if (eng::Component* gp = Ob_GPmanaer.get()) gp->callOperation("Ammo");
  eng::RunReport::set("player.weapon", PlayerPref::CurrentWeaponName);
  eng::RunReport::set("player.magazine", bulletsLeft);
  eng::RunReport::set("player.reserve", ammo);
}

void WeaponBehavior::readInputState(float) {
  if (FPSRigidBodyWalker* w = FPSWalkerComponent.get()) {
    horizontal = w->inputX;
    vertical = w->inputY;
  }
  if (eng::Transform* cam = cameraTransform()) {
    // The weapon's direction comes from the holder, when there is one, and lookDirection from the
    // camera. The two can differ while the holder sways or turns on its own.
    eng::Vec3 fwd = transform().parent() ? transform().parent()->forward() : cam->forward();
    eng::Vec3 p = cam->position() + fwd * 20.0f;
    eng::Vec3 d = p - cam->position();
    // Normalising cancels the 20 m again, so only the direction remains; the length test avoids
    // dividing by zero if the forward vector is empty.
    weaponLookDirection = glm::length(d) > 0 ? glm::normalize(d) : cam->forward();
    lookDirection = cam->forward();
  }
}

// One frame of the weapon, in order: the shot clock, the controls, the mirrors of the ammunition and
// of what the player needs to know, then while alive reload, sprint, the empty click, the fire mode,
// quick melee, pull and release, the trigger and the light (or, dead, the pull and fire clips
// stopped); the trigger's release; the muzzle's fade.
void WeaponBehavior::update() {
  // Comes before the pause check, so the clock sample stays current during a pause and the first
  // frame afterwards compares against a fresh value.
  followShotClock();
  if (eng::Time::timeScale() <= 0 || eng::Time::deltaTime() <= 0)
    return;  // paused: the mirror keeps its values
  const float dt = eng::Time::deltaTime(), now = eng::Time::time();
  readInputState(now);
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  // Set before sprintRules() runs, which reads the flag in the same frame and then blocks shooting
  // and drops the pull.
  if (!doReload && ammo <= 0 && !unarmed && melee.meleeSwingDelay == 0 && walker) walker->hideWeapon = true;
  mirrorAmmo();
  tellPlayer();
  InputControl* in = InputComponent.get();
  // Read once and handed to the steps, so that they all act on the same trigger state within the
  // frame.
  const Trigger trigger = readTrigger(in);
  // Without a player component the weapon behaves as if its owner were alive.
  if (!FPSPlayerComponent || FPSPlayerComponent->hitPoints >= 1) {
    lastReload = now < reloadLastStartTime + reloadLastTime;
    reloadRules(now, trigger.held, in && in->reloadPress);
    // Has to precede the click, the fire mode and the trigger, since it settles canShoot for this
    // frame.
    sprintRules(now, trigger.held);
    emptyClick(trigger.press, trigger.held);
    switchFireMode(in && (in->fireModePress || in->xboxDpadUpPress));
    // bulletsJustFired counts a run of shots; a gap longer than fireRate plus the set allowance
    // ends the run, and the count starts over.
    if (now - shootStartTime > fireRate + weapon_rules::kShotRunGapSeconds) bulletsJustFired = 0;
    // Goes ahead of triggerStep(), which holds back ordinary trigger fire while a strike started
    // here is active.
    quickMelee(now, in && in->meleePress, trigger.press);
    // Must stay ahead of triggerStep(): the doReleaseFire it raises is acted on in the same frame,
    // and the other way round a throw would leave a frame late.
    pullAndRelease(trigger.held, now);
    triggerStep(trigger.held, trigger.press, now);
    toggleLight(in && in->flashlightPress);
  } else {
    stopWhenDead();
  }
  // Runs last, and for a dead player too, because it overwrites the previous trigger state that
  // readTrigger() compares against in the next frame.
  releaseTrigger(trigger.held);
  muzzleFade(dt, now);
}

// The audio clock, sampled once a frame; a clock that stands still makes firing fall back to game
// time.
void WeaponBehavior::followShotClock() {
  double d = eng::Audio::dspTime();
  // One sample equal to the last is enough to move to game time, and the first one that differs
  // moves back. Both changes restart the shot times, as values from one clock make no sense on the
  // other.
  bool stalled = d == lastClockSample_;
  lastClockSample_ = d;
  if (stalled && !audioDisabled) {
    // Audio-clock shot times mean nothing on game time; restart them as after an idle trigger
    // (a reset to 0 would hold back shots during the level's first fire interval).
    audioDisabled = true;
    lastFireTime = weapon_rules::kLongAgoClock;
    nextFireTime = 0;
  } else if (!stalled && audioDisabled) {
    audioDisabled = false;  // back on the audio clock: restart its shot times too
    lastFireTime = weapon_rules::kLongAgoClock;
    nextFireTime = 0;
  }
  // Kept apart from audioDisabled because fireClock() uses it to choose between a fresh reading of
  // game time and the audio sample stored below.
  clockStalled_ = stalled;
  time = stalled ? eng::Time::timeAsDouble() : d;
}

// What the player component needs to know about the weapon in hand.
void WeaponBehavior::tellPlayer() {
  FPSPlayer* p = FPSPlayerComponent.get();
  if (!p) return;
  // The state is filled in anew each unpaused frame, so the player component need not know which
  // weapon is in hand. This happens before the reload and trigger steps, so what they change
  // arrives there one frame later.
  PlayerWeaponState& s = p->weapon;
  s.canZoom = zoom.canZoom;
  s.reloading = reloading();
  s.lastReload = lastReload;
  s.switching = PlayerWeaponsComponent && PlayerWeaponsComponent->switching;
  s.zoomIsBlock = zoom.zoomIsBlock;
  s.onlyBlockMelee = zoom.onlyBlockMelee;
  s.hitCancelsBlock = zoom.hitCancelsBlock;
  s.blockDefenseAmt = zoom.blockDefenseAmt;
  s.blockCoverage = zoom.blockCoverage;
  s.fireRate = fireRate;
  s.lastShotTime = shootStartTime;
  s.meleeSwingDelay = melee.meleeSwingDelay;
  s.meleeActive = melee.meleeActive;
  s.unarmed = unarmed;
  s.showZoomedCrosshair = showZoomedCrosshair;
  s.showAimingCrosshair = showAimingCrosshair;
  // True for weapons that load round by round, such as 1 round per pass into a magazine of 8.
  s.shellReload = bulletsToReload != bulletsPerClip;
  s.reloadLastTime = reloadLastTime;
  s.reloadLastStartTime = reloadLastStartTime;
  // The mode is converted through its number, so the two enums must keep the same values in the
  // same order.
  if (Ironsights* is = IronsightsComponent.get())
    s.zoomMode = static_cast<PlayerWeaponState::ZoomMode>(static_cast<int>(is->zoomMode));
}

WeaponBehavior::Trigger WeaponBehavior::readTrigger(const InputControl* in) const {
  // Without an input component the trigger reads as released, so the weapon stays idle.
  Trigger t{in && in->fireHold, in && in->firePress};
  // An off-hand grenade follows the grenade control instead of the trigger.
  if (isOffhandThrow && IsGarnade && in) {
    // The grenade control stays up 0.1 s, less than the grenade takes to come to hand: the throw
    // that the press started (and already paid for) is held until its pull begins, then let go
    // with the control. Otherwise the grenade would stay in hand and the paid grenade be lost.
    const bool offhand = PlayerWeaponsComponent && PlayerWeaponsComponent->offhandThrowActive;
    t.held = in->grenadeHold || (offhand && !offhandPulled_);
    // The hold above can outlast the control, so the press is taken from the change of that
    // combined hold and not from the control's own press. It is true for one frame per throw.
    t.press = t.held && !prevFireHeld_;
  }
  return t;
}

// The fire-mode control steps semi-automatic, burst (when the weapon has both) and automatic, once
// per press.
void WeaponBehavior::switchFireMode(bool pressed) {
  if (!pressed) {
    fireModeArmed_ = true;
    return;
  }
  // The armed flag allows one step per press. Switching is also refused while sprinting, reloading
  // or otherwise unable to shoot.
  if (fireModeArmed_ && fireModeSelectable && canShoot && !reloading() && !sprintAnimState) {
    // A burst under way and a pending release belong to the old mode; left standing, they could
    // fire in the new one.
    burstState = false;
    burstShotsFired = 0;
    burstHold = false;
    doReleaseFire = false;
    playClip(noammoSnd);
    // With burstAndAuto the flags go from semiAuto to burstFire to neither, which is automatic,
    // and back to semiAuto. Without it semi-automatic goes straight to automatic. The two flags
    // are not both set by this cycle, and triggerStep() relies on that.
    if (semiAuto) {
      semiAuto = false;
      if (burstAndAuto) burstFire = true;
    } else if (burstFire) {
      burstFire = false;
    } else {
      semiAuto = true;
    }
    setMuzzleFlashReduction();
  }
  // Cleared even when the step was refused, so a control held through a reload does not switch the
  // mode once the reload is over.
  fireModeArmed_ = false;
}

// Throw weapons: pull while held, throw when let go (after at least pullTime of pull).
void WeaponBehavior::pullAndRelease(bool fireHeld, float now) {
  if (!fireOnRelease) return;
  // A weapon without a magazine lives off the reserve, so the pull asks whichever store the throw
  // will be taken from.
  bool hasAmmo = doReload ? bulletsLeft > 0 : ammo > 0;
  // While a release is still waiting to be fired, a new pull cannot begin over it.
  if (fireHeld && hasAmmo && !doReleaseFire) {
    if (!fireOnReleaseState) {
      fireOnReleaseState = pullAnimState = true;
      // From here on readTrigger() stops holding the trigger on its own and follows the grenade
      // control alone.
      if (isOffhandThrow) offhandPulled_ = true;
      pullTimer = now;
      playClip(pullSnd);
      playAnim(WeaponAnimationComponent.get(), "Pull", PullAnimSpeed, 0.1f, true);
    }
    fireHoldTimer = std::min(now - pullTimer, maxHoldTime);
    // Hold strength from 0 to 1: with maxHoldTime 2, a hold of 0.5 s gives 0.25 and one of 3 s is
    // capped at 1. A maxHoldTime of 0 counts as a full throw and avoids the division.
    fireHoldMult = maxHoldTime > 0 ? fireHoldTimer / maxHoldTime : 1.0f;
  } else if (fireOnReleaseState && !fireHeld && now - pullTimer >= pullTime) {
    // Letting go early does not cancel the throw. With pullTime 0.4 and a release after 0.1 s the
    // pull stays up, and this is reached in the first frame at or past 0.4 s.
    fireOnReleaseState = false;
    doReleaseFire = true;
  }
}

void WeaponBehavior::toggleLight(bool pressed) {
  if (!useLight || !pressed) return;
  if (eng::Object* l = lightBaseObj.get()) {
    // Toggled only when there is a light object, so lightOn keeps matching the object's state.
    lightOn = !lightOn;
    l->setActive(lightOn);
    playClip(noammoSnd);
  }
}

void WeaponBehavior::stopWhenDead() {
  for (eng::Animation* a : {AnimationComponent.get(), WeaponAnimationComponent.get()}) {
    if (!a) continue;
    a->stop("Pull");
    a->stop("Fire");
  }
  // Also clears the pull flags, so a grenade half drawn at the moment of death is not thrown by a
  // later release.
  CancelWeaponPull();
}

// A let-go trigger arms the next empty click and the next shot under water.
void WeaponBehavior::releaseTrigger(bool fireHeld) {
  if (!fireHeld) {
    clickArmed_ = true;
    waterClickArmed_ = true;
    waterFireState = false;
  }
  prevFireHeld_ = fireHeld;
}

void WeaponBehavior::emptyClick(bool firePress, bool) {
  // Weapons that strike when empty are left out, since quickMelee() answers the same press for
  // them. clickArmed_ limits the sound to one click until the trigger is let go.
  if (!firePress || !canShoot || !clickArmed_ || melee.meleeIfNoAmmo || melee.meleeSwingDelay > 0 || unarmed) return;
  // An empty magazine with rounds in reserve is not empty in this sense, because a reload can
  // still fill it: 0 and 20 stay silent, 0 and 0 click.
  bool empty = doReload ? bulletsLeft <= 0 && ammo <= 0 : ammo <= 0;
  if (!empty) return;
  playClip(noammoSnd);
  ++noAmmoClicks_;
  shooting = false;
  clickArmed_ = false;
}

void WeaponBehavior::sprintRules(float now, bool fireHeld) {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
  // Pulling the trigger ends the sprint pose, and so does aiming, except that a melee weapon may
  // keep it while zoomed.
  bool sprint = w && walkerSprinting() && (!zoomed || melee.meleeSwingDelay > 0) && !fireHeld;
  const char* clip = PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
  float speed = PistolSprintAnim ? weapon_rules::kPistolSprintAnimSpeed : weapon_rules::kRifleSprintAnimSpeed;
  if (sprint) {
    // The clip and the switch time belong to the change of state and happen once; canShoot below
    // is written each frame, whichever way it goes.
    if (!sprintAnimState) {
      playAnim(WeaponAnimationComponent.get(), clip, speed, 0.35f);
      sprintAnimState = true;
      if (PlayerWeapons* inv = PlayerWeaponsComponent.get()) inv->sprintSwitchTime = now;
    }
    canShoot = false;
  } else {
    if (sprintAnimState) {
      // The same clip at negative speed brings the weapon back up, so no separate clip is needed
      // for the return.
      playAnim(WeaponAnimationComponent.get(), clip, -speed, 0.35f);
      sprintAnimState = false;
      recoveryTime = now;
      if (PlayerWeapons* inv = PlayerWeaponsComponent.get()) inv->sprintSwitchTime = now;
    }
    canShoot = true;
  }
  sprintState = sprintAnimState;
  // Placed after the sprint decision because it overrides the canShoot set there: a hidden weapon
  // neither shoots nor keeps a pull.
  if (w && w->hideWeapon) {
    CancelWeaponPull();
    canShoot = false;
  }
}

void WeaponBehavior::quickMelee(float now, bool meleePress, bool firePress) {
  // Handled before the early returns below, so a strike ends on time even without a new press or
  // when quick melee is not allowed.
  if (melee.meleeActive && now - melee.lastMeleeTime > melee.meleeAttackTime) {
    melee.meleeActive = false;
    playAnim(WeaponAnimationComponent.get(), "Ready", readyAnimSpeed, 0.2f);
  }
  if (!melee.offhandMeleeAttack) return;
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  if (w && w->holdingObject) return;
  bool empty = doReload ? bulletsLeft <= 0 : ammo <= 0;
  // An empty weapon with meleeIfNoAmmo turns the trigger into a strike. Here an empty magazine is
  // enough, even with rounds left in reserve.
  bool press = meleePress || (firePress && melee.meleeIfNoAmmo && empty);
  if (!press) return;
  // The y part of the view's forward vector is minus the sine of the downward angle. If the limit
  // were 30 degrees, the strike would be refused below -0.5.
  if (!melee.allowDownwardMelee)
    if (eng::Transform* cam = cameraTransform();
        cam && cam->forward().y < -std::sin(weapon_rules::kDownwardMeleeDegrees * eng::math::kDeg2Rad))
      return;
  bool offhand = PlayerWeaponsComponent && PlayerWeaponsComponent->offhandThrowActive;
  // A strike waits until the last shot and the last strike have run their time. It is also refused
  // during a pull or an off-hand throw, before the weapon is ready, and while crawling.
  if (melee.meleeActive || now - shootStartTime <= fireRate || now - melee.lastMeleeTime <= melee.meleeAttackTime || offhand ||
      fireOnReleaseState || !isReady(now) || (w && w->prone && w->moving))
    return;
  // Raised before Fire() is called below, so the call happens with the strike already marked as
  // active.
  melee.meleeActive = true;
  melee.lastMeleeTime = now;
  // Puts the shot slots back as after a long idle time, so a shot fired just before does not make
  // paceShot() hold the strike back.
  lastFireTime = weapon_rules::kLongAgoClock;
  nextFireTime = 0;
  // The strike takes precedence over a reload, which is broken off before Fire() is called.
  if (reloading()) interruptReload(false);
  Fire();
}

void WeaponBehavior::triggerStep(bool fireHeld, bool, float now) {
  // B means no shot and C means fire. A stands for a throw weapon and is resolved into one of the
  // two just below.
  enum Branch { A, B, C } br;
  if (fireHeld)
    br = fireOnRelease ? A : melee.meleeActive ? B : C;
  else
    br = fireOnRelease ? A : B;
  // For a throw weapon the trigger itself does not matter here: it fires once pullAndRelease() has
  // raised doReleaseFire, unless waterFireState is still set from a trigger that has not been let
  // go.
  if (br == A) br = doReleaseFire && !waterFireState ? C : B;
  if (br == B) {
    // Reaching B re-arms both single-press modes, which is what makes the next press count as a
    // new one.
    semiState = false;
    burstHold = false;
  } else if (!semiAuto && !burstFire) {
    Fire();
  } else if (semiAuto && !burstFire) {
    // semiState is set whatever came of the call, so one press asks for one shot and holding on
    // does not ask again.
    if (!semiState) {
      Fire();
      semiState = true;
    }
  } else if (burstFire) {
    // burstState keeps the burst running and burstHold keeps a held trigger from starting another.
    // Since the first does not depend on the trigger, a short tap still gives the whole burst.
    if (!burstState && !burstHold) {
      burstState = true;
      if (burstShotsFired < burstShots) burstHold = true;
    }
  }
  // Burst continuation.
  if (burstState && burstFire) {
    PlayerWeapons* inv = PlayerWeaponsComponent.get();
    bool interrupted = reloading() || (inv && inv->switching) || sprintAnimState || !isReady(now);
    // An interrupted burst is dropped, not resumed: with 2 of 3 shots gone when a reload starts,
    // the next press begins again at the first.
    if (interrupted) {
      burstState = false;
      burstShotsFired = 0;
    } else {
      // Asked for once per frame until the count is reached, so the burst spreads over several
      // frames.
      if (burstShotsFired < burstShots) Fire();
      // Checked again right after the call, so the last shot closes the burst in the same frame.
      // The count goes back to 0, ready for the next press.
      if (burstShotsFired >= burstShots) {
        burstState = false;
        burstShotsFired = 0;
      }
    }
  }
  // The flag outlives a shot by a fixed time, so it stays up between the shots of rapid fire when
  // they follow each other more quickly than that.
  if (shooting && now - shootStartTime > weapon_rules::kShootingSeconds) shooting = false;
}

