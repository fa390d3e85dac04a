#include "player/WeaponBehavior.h"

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

namespace {
using Role = WeaponHitReceiver::Role;
}  // namespace

void WeaponBehavior::describe(eng::ClassBuilder<WeaponBehavior>& c) {
  c.field("weaponMesh", &WeaponBehavior::weaponMesh, "the visible model");
  c.field("weaponDropObj", &WeaponBehavior::weaponDropObj, "template thrown when the weapon is dropped");
  c.field("haveWeapon", &WeaponBehavior::haveWeapon, "owned");
  c.field("cycleSelect", &WeaponBehavior::cycleSelect, "reached by cycling and direct choice");
  c.field("droppable", &WeaponBehavior::droppable, "");
  c.field("addsToTotalWeaps", &WeaponBehavior::addsToTotalWeaps, "counts toward the inventory capacity");
  c.field("weaponNumber", &WeaponBehavior::weaponNumber, "slot index (set by the inventory)");
  c.field("ammo", &WeaponBehavior::ammo, "reserve rounds").range(0, 100000);
  c.field("IsGarnade", &WeaponBehavior::IsGarnade, "the grenade weapon");
  c.field("bulletsLeft", &WeaponBehavior::bulletsLeft, "rounds in the magazine").range(0, 100000);
  c.field("bulletsPerClip", &WeaponBehavior::bulletsPerClip, "magazine size").range(0, 100000);
  c.field("bulletsToReload", &WeaponBehavior::bulletsToReload,
          "rounds per reload pass (= magazine: magazine reload)");
  c.field("maxAmmo", &WeaponBehavior::maxAmmo, "reserve capacity").range(0, 100000);
  c.field("damage", &WeaponBehavior::damage, "hit points per hit (before upgrades)");
  c.field("force", &WeaponBehavior::force, "push on struck rigid bodies (before upgrades)");
  c.field("range", &WeaponBehavior::range, "metres (before upgrades)");
  c.field("fireRate", &WeaponBehavior::fireRate, "seconds between shots").range(0.001, 60);
  c.field("projectileCount", &WeaponBehavior::projectileCount, "rays (pellets) per shot").range(1, 64);
  c.field("projectilePoolIndex", &WeaponBehavior::projectilePoolIndex,
          "object pool entry of the projectile; 0: rays");
  c.field("projSpawnForward", &WeaponBehavior::projSpawnForward,
          "metres ahead of the camera a projectile starts");
  c.field("projectileForce", &WeaponBehavior::projectileForce, "launch impulse");
  c.field("pullProjectileForce", &WeaponBehavior::pullProjectileForce, "the hold time scales the launch");
  c.field("minimumProjForce", &WeaponBehavior::minimumProjForce, "launch impulse at no hold");
  c.field("projRotUp", &WeaponBehavior::projRotUp, "random spin about the right axis");
  c.field("projRotSide", &WeaponBehavior::projRotSide, "random spin about the up axis");
  c.field("fireOnRelease", &WeaponBehavior::fireOnRelease, "fires when the trigger is let go (throws)");
  c.field("useWeaponKick", &WeaponBehavior::useWeaponKick, "");
  c.field("pullTime", &WeaponBehavior::pullTime, "seconds of pull before a release can throw");
  c.field("releaseTime", &WeaponBehavior::releaseTime, "seconds from the throw to the return");
  c.field("maxHoldTime", &WeaponBehavior::maxHoldTime, "seconds of hold for the full throw");
  c.field("pullBackAmt", &WeaponBehavior::pullBackAmt, "metres the weapon draws back at full hold");
  c.field("fuseTime", &WeaponBehavior::fuseTime, "seconds");
  c.field("fireModeSelectable", &WeaponBehavior::fireModeSelectable, "");
  c.field("semiAuto", &WeaponBehavior::semiAuto, "one shot per press");
  c.field("burstFire", &WeaponBehavior::burstFire, "burstShots per press");
  c.field("burstAndAuto", &WeaponBehavior::burstAndAuto, "mode cycle goes semi, burst, automatic");
  c.field("burstShots", &WeaponBehavior::burstShots, "").range(1, 100);
  c.field("silentShots", &WeaponBehavior::silentShots, "shots that enemies do not hear");
  c.field("fireableUnderwater", &WeaponBehavior::fireableUnderwater, "");
  c.field("unarmed", &WeaponBehavior::unarmed, "bare hands");
  c.field("doReload", &WeaponBehavior::doReload, "false: every shot takes from the reserve");
  c.field("nonReloadWeapon", &WeaponBehavior::nonReloadWeapon, "");
  c.field("showAimingCrosshair", &WeaponBehavior::showAimingCrosshair, "");
  c.field("showZoomedCrosshair", &WeaponBehavior::showZoomedCrosshair, "");
  c.field("PistolSprintAnim", &WeaponBehavior::PistolSprintAnim, "pistol sprint and reload clips");
  c.field("verticalWeapon", &WeaponBehavior::verticalWeapon, "lowered further when put away");
  c.field("meleeSwingDelay", &WeaponBehavior::meleeSwingDelay,
          "seconds from swing to strike; non-zero: melee weapon");
  c.field("offhandMeleeAttack", &WeaponBehavior::offhandMeleeAttack, "quick melee allowed");
  c.field("meleeAttackTime", &WeaponBehavior::meleeAttackTime, "seconds between quick melee attacks");
  c.field("offhandMeleeDelay", &WeaponBehavior::offhandMeleeDelay, "seconds");
  c.field("offhandMeleeRange", &WeaponBehavior::offhandMeleeRange, "metres");
  c.field("offhandMeleeDamage", &WeaponBehavior::offhandMeleeDamage, "");
  c.field("allowDownwardMelee", &WeaponBehavior::allowDownwardMelee, "");
  c.field("meleeIfNoAmmo", &WeaponBehavior::meleeIfNoAmmo, "");
  c.field("dropWillDupe", &WeaponBehavior::dropWillDupe, "");
  c.field("weaponUnzoomPosition", &WeaponBehavior::weaponUnzoomPosition, "hip pose, metres in the holder");
  c.field("weaponZoomPosition", &WeaponBehavior::weaponZoomPosition, "aiming pose, metres in the holder");
  c.field("weaponSprintPosition", &WeaponBehavior::weaponSprintPosition, "sprint pose, metres");
  c.field("weaponSprintRotation", &WeaponBehavior::weaponSprintRotation, "sprint pose, euler degrees");
  c.field("weaponCrouchYPosition", &WeaponBehavior::weaponCrouchYPosition, "metres");
  c.field("canZoom", &WeaponBehavior::canZoom, "");
  c.field("zoomIsBlock", &WeaponBehavior::zoomIsBlock, "the zoom control blocks instead");
  c.field("hitCancelsBlock", &WeaponBehavior::hitCancelsBlock, "");
  c.field("shootFromBlock", &WeaponBehavior::shootFromBlock, "");
  c.field("onlyBlockMelee", &WeaponBehavior::onlyBlockMelee, "");
  c.field("blockDefenseAmt", &WeaponBehavior::blockDefenseAmt, "");
  c.field("blockCoverage", &WeaponBehavior::blockCoverage, "");
  c.field("zoomFOV", &WeaponBehavior::zoomFOV, "degrees while aiming").range(1, 179);
  c.field("zoomFOVDz", &WeaponBehavior::zoomFOVDz, "degrees while aiming in dead-zone mode").range(1, 179);
  c.field("zoomSensitivity", &WeaponBehavior::zoomSensitivity, "");
  c.field("strafeSideZoom", &WeaponBehavior::strafeSideZoom, "");
  c.field("fireAnimSpeed", &WeaponBehavior::fireAnimSpeed, "");
  c.field("fireAnimFadeSpeed", &WeaponBehavior::fireAnimFadeSpeed, "seconds");
  c.field("meleeAnimSpeed", &WeaponBehavior::meleeAnimSpeed, "");
  c.field("PullAnimSpeed", &WeaponBehavior::PullAnimSpeed, "");
  c.field("bulletMask", &WeaponBehavior::bulletMask, "layers a shot can hit (bit per layer)");
  c.field("reloadTime", &WeaponBehavior::reloadTime, "seconds per reload (per pass for shell weapons)");
  c.field("reloadAnimSpeed", &WeaponBehavior::reloadAnimSpeed, "");
  c.field("shellRldAnimSpeed", &WeaponBehavior::shellRldAnimSpeed, "");
  c.field("readyAnimSpeed", &WeaponBehavior::readyAnimSpeed, "");
  c.field("readyTime", &WeaponBehavior::readyTime, "seconds from drawing to the first shot");
  c.field("offhandThrowReadyMod", &WeaponBehavior::offhandThrowReadyMod,
          "ready time factor for an off-hand throw");
  c.field("reloadLastTime", &WeaponBehavior::reloadLastTime, "seconds of the last shell's closing");
  c.field("shotOrigin", &WeaponBehavior::shotOrigin, "");
  c.field("shotOriginDist", &WeaponBehavior::shotOriginDist, "metres");
  c.field("muzzleFlash", &WeaponBehavior::muzzleFlash, "flash object (its MeshRenderer's alpha is animated)");
  c.field("muzzleLightObj", &WeaponBehavior::muzzleLightObj, "object with the muzzle Light");
  c.field("muzzleSmokeParticles", &WeaponBehavior::muzzleSmokeParticles, "");
  c.field("barrelSmokeParticles", &WeaponBehavior::barrelSmokeParticles, "");
  c.field("muzzleLightDelay", &WeaponBehavior::muzzleLightDelay, "seconds");
  c.field("muzzleLightReduction", &WeaponBehavior::muzzleLightReduction, "intensity per second");
  c.field("muzzleLightIntensity", &WeaponBehavior::muzzleLightIntensity, "");
  c.field("smokeForward", &WeaponBehavior::smokeForward, "metres");
  c.field("barrelSmokeDuration", &WeaponBehavior::barrelSmokeDuration, "seconds");
  c.field("barrelSmokeShots", &WeaponBehavior::barrelSmokeShots, "rounds in a row before barrel smoke");
  c.field("useBarrelSmoke", &WeaponBehavior::useBarrelSmoke, "");
  c.field("useMuzzleSmoke", &WeaponBehavior::useMuzzleSmoke, "");
  c.field("useTracers", &WeaponBehavior::useTracers, "");
  c.field("tracerDist", &WeaponBehavior::tracerDist, "metres");
  c.field("tracerDistSwim", &WeaponBehavior::tracerDistSwim, "metres");
  c.field("shotSpread", &WeaponBehavior::shotSpread, "spread half-width at 1 m (hip)");
  c.field("kickUp", &WeaponBehavior::kickUp, "degrees");
  c.field("kickSide", &WeaponBehavior::kickSide, "degrees");
  c.field("kickRoll", &WeaponBehavior::kickRoll, "degrees");
  c.field("kickBackAmtUnzoom", &WeaponBehavior::kickBackAmtUnzoom, "metres");
  c.field("kickBackAmtZoom", &WeaponBehavior::kickBackAmtZoom, "metres");
  c.field("useViewClimb", &WeaponBehavior::useViewClimb, "");
  c.field("viewClimbUp", &WeaponBehavior::viewClimbUp, "");
  c.field("viewClimbSide", &WeaponBehavior::viewClimbSide, "");
  c.field("viewClimbRight", &WeaponBehavior::viewClimbRight, "");
  c.field("useRecoilIncrease", &WeaponBehavior::useRecoilIncrease, "");
  c.field("shotsBeforeRecoil", &WeaponBehavior::shotsBeforeRecoil, "");
  c.field("viewKickIncrease", &WeaponBehavior::viewKickIncrease, "");
  c.field("aimDirRecoilIncrease", &WeaponBehavior::aimDirRecoilIncrease, "");
  c.field("spawnShell", &WeaponBehavior::spawnShell, "");
  c.field("shellRBPoolIndex", &WeaponBehavior::shellRBPoolIndex, "object pool entry of the shell");
  c.field("shellEjectPosition", &WeaponBehavior::shellEjectPosition, "");
  c.field("shellEjectDelay", &WeaponBehavior::shellEjectDelay, "seconds");
  c.field("shellForce", &WeaponBehavior::shellForce, "");
  c.field("shellUp", &WeaponBehavior::shellUp, "");
  c.field("shellSide", &WeaponBehavior::shellSide, "");
  c.field("shellForward", &WeaponBehavior::shellForward, "");
  c.field("shellRotateUp", &WeaponBehavior::shellRotateUp, "");
  c.field("shellRotateSide", &WeaponBehavior::shellRotateSide, "");
  c.field("shellDuration", &WeaponBehavior::shellDuration, "seconds");
  c.field("fireSnd", &WeaponBehavior::fireSnd, "audio library clip");
  c.field("meleeSnd", &WeaponBehavior::meleeSnd, "");
  c.field("reloadSnd", &WeaponBehavior::reloadSnd, "");
  c.field("reloadLastSnd", &WeaponBehavior::reloadLastSnd, "");
  c.field("noammoSnd", &WeaponBehavior::noammoSnd, "");
  c.field("readySnd", &WeaponBehavior::readySnd, "");
  c.field("pullSnd", &WeaponBehavior::pullSnd, "");
  c.field("fireVol", &WeaponBehavior::fireVol, "").range(0, 1);
  c.field("schedulingTime", &WeaponBehavior::schedulingTime, "seconds the fire sound is scheduled ahead");
  c.field("useLight", &WeaponBehavior::useLight, "");
  c.field("lightBaseObj", &WeaponBehavior::lightBaseObj, "");
  c.op("InitializeWeapon", &WeaponBehavior::InitializeWeapon);
  c.op("Fire", &WeaponBehavior::Fire);
  c.op("CancelWeaponPull", &WeaponBehavior::CancelWeaponPull);
  c.op("CheckForReload", &WeaponBehavior::CheckForReload);
  c.op("Reload", &WeaponBehavior::startReload);
}

// ---------------------------------------------------------------------------------------------
// Rules

int WeaponBehavior::upgradedValue(int base, int level, bool grenade) {
  int steps = grenade ? level : level - 1;
  return static_cast<int>(std::trunc(base + base * 0.1 * steps));
}

std::string WeaponBehavior::upgradeKey(int weaponNumber) {
  return keys::upgrade(weaponNumber - 2);
}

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
  if (upgraded_) return;
  upgraded_ = true;
  // Bare hands and the backup knife have no store index: they keep their base values.
  if (!IsGarnade && weaponNumber < 2) return;
  int level = IsGarnade ? eng::ProfileStore::getInt(keys::upgradegrenade, 0)
                        : eng::ProfileStore::getInt(upgradeKey(weaponNumber), 0);
  damage = upgradedValue(damage, level, IsGarnade);
  force = upgradedValue(force, level, IsGarnade);
  range = static_cast<float>(std::trunc(range + range * 0.1 * (IsGarnade ? level : level - 1)));
}

bool WeaponBehavior::paceShot(double t, float timeScale, float now) {
  if (t < lastFireTime + 0.8 * fireRate) return false;
  if (t > lastFireTime + firingPauseMinimumTime) nextFireTime = t;  // the trigger was idle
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
  return now - startTime > readyTimeAmt;
}

bool WeaponBehavior::reloading() const {
  if (Ironsights* s = IronsightsComponent.get()) return s->reloading;
  return localReloading_;
}

void WeaponBehavior::setReloading(bool on) {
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
  if (PlayerPref::is_apply_chang)
    if (eng::Object* gp = w.find("GP_Manager")) Ob_GPmanaer = gp->getComponent("GP_manager");
}

void WeaponBehavior::setMuzzleFlashReduction() {
  if (projectileCount >= 2)
    muzzleFlashReduction = 2.0f;
  else
    muzzleFlashReduction = semiAuto ? 3.5f : 6.5f;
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
    if (sources.size() > 1) otherfx_ = sources[1];
    autoFire2_ = sources.size() > 2 ? sources[2] : firefx_;
  }
  if (eng::Object* so = shotOrigin.get())
    origin = so->transform().position();
  else if (eng::Object* mf = muzzleFlash.get())
    origin = mf->transform().position() + mf->transform().forward() * shotOriginDist;
  if (unarmed) return;
  if (meleeSwingDelay == 0) {
    if (eng::Object* mf = muzzleFlash.get()) mf->setActive(false);
    if (eng::Object* ml = muzzleLightObj.get())
      if (auto* l = ml->getComponent<eng::Light>()) l->setEnabled(false);
    bulletsLeft = std::clamp(bulletsLeft, 0, bulletsPerClip);
  } else {
    bulletsLeft = bulletsPerClip;
  }
  setMuzzleFlashReduction();
  liquidMask = bulletMask & ~static_cast<int>(layers::bit(layers::WaterSurface));
  shootStartTime = -1.0f;
  shotSpreadAmt = shotSpread;
  for (eng::Animation* a : {AnimationComponent.get(), WeaponAnimationComponent.get()}) {
    if (!a) continue;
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
  bulletsToReload = std::clamp(bulletsToReload, 0, bulletsPerClip);
  recoveryTimeAmt = PistolSprintAnim ? 0.2f : 0.4f;
}

void WeaponBehavior::InitializeWeapon() {
  gatherLinks();
  if (eng::AudioSource* f = firefx_.get()) f->spatialBlend = 0;
  CancelWeaponPull();
  offhandPulled_ = false;
  firingPauseMinimumTime = fireRate;
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  if (!doReload && ammo <= 0 && !unarmed && meleeSwingDelay == 0) {
    if (walker) walker->hideWeapon = true;
  } else if (walker && walker->hideWeapon && !walker->holdingObject) {
    walker->hideWeapon = false;
  }
  bool usable = ammo > 0 || doReload || meleeSwingDelay > 0;
  PlayerWeapons* inv = PlayerWeaponsComponent.get();
  float now = eng::Time::time();
  bool switchingNow = inv && now - inv->switchTime < inv->switchDuration;
  if (usable && eng::Time::timeSinceLevelLoad() > 2.0f && switchingNow) {
    if (reloading()) interruptReload(false);
    startTime = now;
    if (fireOnRelease || bulletsToReload != bulletsPerClip) {
      for (eng::Animation* a : {AnimationComponent.get(), WeaponAnimationComponent.get()}) {
        if (!a) continue;
        if (auto* s = a->state("Ready")) s->setNormalizedTime(1);
        if (auto* s = a->state("Fire")) s->setNormalizedTime(1);
      }
    }
    if (!isOffhandThrow) {
      readyTimeAmt = readyTime;
      playClip(readySnd);
      playAnim(WeaponAnimationComponent.get(), "Ready", readyAnimSpeed, 0.35f, true);
    } else {
      readyTimeAmt = readyTime * offhandThrowReadyMod;
    }
  } else if (eng::Time::timeSinceLevelLoad() <= 2.0f) {
    // At level start the weapon is in hand at once.
    startTime = -16.0f;
    readyTimeAmt = 0;
  }
}

void WeaponBehavior::CancelWeaponPull() {
  releaseAnimState = fireOnReleaseState = pullAnimState = false;
  fireHoldTimer = fireHoldMult = 0;
}

void WeaponBehavior::onDisable() {
  // Putting the weapon away ends its routines (the engine stops them); the flags go with them.
  shotRoutine_ = {};
  reloadRoutine_ = {};
  if (localReloading_) setReloading(false);
  shooting = false;
  burstState = false;
  burstShotsFired = 0;
}

// ---------------------------------------------------------------------------------------------
// Helpers

void WeaponBehavior::playClip(const std::string& clip, float volume, float pitch, int source) {
  if (clip.empty() || !PlayerPref::IsSoundOn) return;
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
  s->speed = speed;
  if (rewind) a->rewind(clip);
  if (fade > 0)
    a->crossFade(clip, fade);
  else
    a->play(clip);
}

bool WeaponBehavior::walkerSprinting() const {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  return w && (w->sprintActive || w->prone) && (w->grounded || !w->jumping) && !w->crouched &&
         w->fallingDistance <= 0.75f && !w->cancelSprint;
}

bool WeaponBehavior::underwaterBlocked() const {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  if (!w || !w->holdingBreath) return false;
  return !fireableUnderwater || (w->lowerGunForSwim && w->swimming);
}

// ---------------------------------------------------------------------------------------------
// Every frame

void WeaponBehavior::mirrorAmmo() {
  PlayerPref::BulletLeft = bulletsLeft;
  PlayerPref::Ammo = ammo;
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
    eng::Vec3 fwd = transform().parent() ? transform().parent()->forward() : cam->forward();
    eng::Vec3 p = cam->position() + fwd * 20.0f;
    eng::Vec3 d = p - cam->position();
    weaponLookDirection = glm::length(d) > 0 ? glm::normalize(d) : cam->forward();
    lookDirection = cam->forward();
  }
}

void WeaponBehavior::update() {
  // The audio clock, sampled once a frame; a clock that stands still makes firing fall back to
  // game time.
  double d = eng::Audio::dspTime();
  bool stalled = d == lastClockSample_;
  lastClockSample_ = d;
  if (stalled && !audioDisabled) {
    // Audio-clock shot times mean nothing on game time; restart them as after an idle trigger
    // (a reset to 0 would hold back shots during the level's first fire interval).
    audioDisabled = true;
    lastFireTime = -16.0;
    nextFireTime = 0;
  } else if (!stalled && audioDisabled) {
    audioDisabled = false;  // back on the audio clock: restart its shot times too
    lastFireTime = -16.0;
    nextFireTime = 0;
  }
  clockStalled_ = stalled;
  time = stalled ? eng::Time::timeAsDouble() : d;

  float ts = eng::Time::timeScale();
  float dt = eng::Time::deltaTime();
  if (ts <= 0 || dt <= 0) return;  // paused: nothing moves, the mirror keeps its values
  float now = eng::Time::time();
  readInputState(now);
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  if (!doReload && ammo <= 0 && !unarmed && meleeSwingDelay == 0 && walker) walker->hideWeapon = true;

  mirrorAmmo();

  // What the player component needs to know about the weapon in hand.
  if (FPSPlayer* p = FPSPlayerComponent.get()) {
    PlayerWeaponState& s = p->weapon;
    s.canZoom = canZoom;
    s.reloading = reloading();
    s.lastReload = lastReload;
    s.switching = PlayerWeaponsComponent && PlayerWeaponsComponent->switching;
    s.zoomIsBlock = zoomIsBlock;
    s.onlyBlockMelee = onlyBlockMelee;
    s.hitCancelsBlock = hitCancelsBlock;
    s.blockDefenseAmt = blockDefenseAmt;
    s.blockCoverage = blockCoverage;
    s.fireRate = fireRate;
    s.lastShotTime = shootStartTime;
    s.meleeSwingDelay = meleeSwingDelay;
    s.meleeActive = meleeActive;
    s.unarmed = unarmed;
    s.showZoomedCrosshair = showZoomedCrosshair;
    s.showAimingCrosshair = showAimingCrosshair;
    s.shellReload = bulletsToReload != bulletsPerClip;
    s.reloadLastTime = reloadLastTime;
    s.reloadLastStartTime = reloadLastStartTime;
    if (Ironsights* is = IronsightsComponent.get())
      s.zoomMode = static_cast<PlayerWeaponState::ZoomMode>(static_cast<int>(is->zoomMode));
  }

  InputControl* in = InputComponent.get();
  bool fireHeld = in && in->fireHold;
  bool firePress = in && in->firePress;
  // An off-hand grenade follows the grenade control instead of the trigger.
  if (isOffhandThrow && IsGarnade && in) {
    // The grenade control stays up 0.1 s, less than the grenade takes to come to hand: the throw
    // that the press started (and already paid for) is held until its pull begins, then let go
    // with the control. Otherwise the grenade would stay in hand and the paid grenade be lost.
    const bool offhand = PlayerWeaponsComponent && PlayerWeaponsComponent->offhandThrowActive;
    fireHeld = in->grenadeHold || (offhand && !offhandPulled_);
    firePress = fireHeld && !prevFireHeld_;
  }
  bool alive = !FPSPlayerComponent || FPSPlayerComponent->hitPoints >= 1;
  if (alive) {
    lastReload = now < reloadLastStartTime + reloadLastTime;
    reloadRules(now, fireHeld, in && in->reloadPress);
    sprintRules(now, fireHeld);
    emptyClick(firePress, fireHeld);
    if (in && (in->fireModePress || in->xboxDpadUpPress)) {
      if (fireModeArmed_ && fireModeSelectable && canShoot && !reloading() && !sprintAnimState) {
        burstState = false;
        burstShotsFired = 0;
        burstHold = false;
        doReleaseFire = false;
        playClip(noammoSnd);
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
      fireModeArmed_ = false;
    } else {
      fireModeArmed_ = true;
    }
    if (now - shootStartTime > fireRate + 0.2f) bulletsJustFired = 0;
    quickMelee(now, in && in->meleePress, firePress);
    // Throw weapons: pull while held, throw when let go (after at least pullTime of pull).
    if (fireOnRelease) {
      bool hasAmmo = doReload ? bulletsLeft > 0 : ammo > 0;
      if (fireHeld && hasAmmo && !doReleaseFire) {
        if (!fireOnReleaseState) {
          fireOnReleaseState = pullAnimState = true;
          if (isOffhandThrow) offhandPulled_ = true;
          pullTimer = now;
          playClip(pullSnd);
          playAnim(WeaponAnimationComponent.get(), "Pull", PullAnimSpeed, 0.1f, true);
        }
        fireHoldTimer = std::min(now - pullTimer, maxHoldTime);
        fireHoldMult = maxHoldTime > 0 ? fireHoldTimer / maxHoldTime : 1.0f;
      } else if (fireOnReleaseState && !fireHeld && now - pullTimer >= pullTime) {
        fireOnReleaseState = false;
        doReleaseFire = true;
      }
    }
    triggerStep(fireHeld, firePress, now);
    if (useLight && in && in->flashlightPress)
      if (eng::Object* l = lightBaseObj.get()) {
        lightOn = !lightOn;
        l->setActive(lightOn);
        playClip(noammoSnd);
      }
  } else {
    for (eng::Animation* a : {AnimationComponent.get(), WeaponAnimationComponent.get()}) {
      if (!a) continue;
      a->stop("Pull");
      a->stop("Fire");
    }
    CancelWeaponPull();
  }
  if (!fireHeld) {
    clickArmed_ = true;
    waterClickArmed_ = true;
    waterFireState = false;
  }
  prevFireHeld_ = fireHeld;
  muzzleFade(dt, now);
}

void WeaponBehavior::emptyClick(bool firePress, bool) {
  if (!firePress || !canShoot || !clickArmed_ || meleeIfNoAmmo || meleeSwingDelay > 0 || unarmed) return;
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
  bool sprint = w && walkerSprinting() && (!zoomed || meleeSwingDelay > 0) && !fireHeld;
  const char* clip = PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
  float speed = PistolSprintAnim ? 4.0f : 2.0f;
  if (sprint) {
    if (!sprintAnimState) {
      playAnim(WeaponAnimationComponent.get(), clip, speed, 0.35f);
      sprintAnimState = true;
      if (PlayerWeapons* inv = PlayerWeaponsComponent.get()) inv->sprintSwitchTime = now;
    }
    canShoot = false;
  } else {
    if (sprintAnimState) {
      playAnim(WeaponAnimationComponent.get(), clip, -speed, 0.35f);
      sprintAnimState = false;
      recoveryTime = now;
      if (PlayerWeapons* inv = PlayerWeaponsComponent.get()) inv->sprintSwitchTime = now;
    }
    canShoot = true;
  }
  sprintState = sprintAnimState;
  if (w && w->hideWeapon) {
    CancelWeaponPull();
    canShoot = false;
  }
}

void WeaponBehavior::reloadRules(float now, bool fireHeld, bool reloadPress) {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  bool magazine = bulletsToReload == bulletsPerClip;
  if (reloading()) {
    InputControl* in = InputComponent.get();
    bool stick = in && glm::length(in->moveInput) > 0.75f;
    bool sprintForbids = w && w->sprintActive && stick && !w->cancelSprint && !w->sprintReload;
    bool hidden = w && w->hideWeapon;
    bool shellFire =
        !magazine && fireHeld && bulletsReloaded >= 2 * bulletsToReload && now - reloadEndTime > reloadTime;
    if (sprintForbids || hidden || shellFire) interruptReload(sprintForbids);
    return;
  }
  bool canStart = ammo > 0 && doReload && bulletsLeft < bulletsPerClip && now - shootStartTime > fireRate;
  if (reloadPress && canStart && !fireHeld) {
    sprintReloadState = true;
    startReload();
    return;
  }
  bool switchingNow = PlayerWeaponsComponent && PlayerWeaponsComponent->switching;
  if (bulletsLeft <= 0 && canStart && (canShoot || (w && w->sprintReload)) && !switchingNow && isReady(now) &&
      meleeSwingDelay == 0 && !unarmed)
    startReload();
}

bool WeaponBehavior::CheckForReload() {
  float now = eng::Time::time();
  bool fireHeld = InputComponent && InputComponent->fireHold;
  if (!reloading() && ammo > 0 && doReload && bulletsLeft < bulletsPerClip &&
      now - shootStartTime > fireRate && !fireHeld) {
    sprintReloadState = true;
    reloadFromSprint_ = true;
    startReload();
    reloadFromSprint_ = reloading();
    return reloading();
  }
  return false;
}

void WeaponBehavior::quickMelee(float now, bool meleePress, bool firePress) {
  if (meleeActive && now - lastMeleeTime > meleeAttackTime) {
    meleeActive = false;
    playAnim(WeaponAnimationComponent.get(), "Ready", readyAnimSpeed, 0.2f);
  }
  if (!offhandMeleeAttack) return;
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  if (w && w->holdingObject) return;
  bool empty = doReload ? bulletsLeft <= 0 : ammo <= 0;
  bool press = meleePress || (firePress && meleeIfNoAmmo && empty);
  if (!press) return;
  if (!allowDownwardMelee)
    if (eng::Transform* cam = cameraTransform();
        cam && cam->forward().y < -std::sin(70.0f * eng::math::kDeg2Rad))
      return;
  bool offhand = PlayerWeaponsComponent && PlayerWeaponsComponent->offhandThrowActive;
  if (meleeActive || now - shootStartTime <= fireRate || now - lastMeleeTime <= meleeAttackTime || offhand ||
      fireOnReleaseState || !isReady(now) || (w && w->prone && w->moving))
    return;
  meleeActive = true;
  lastMeleeTime = now;
  lastFireTime = -16.0;
  nextFireTime = 0;
  if (reloading()) interruptReload(false);
  Fire();
}

void WeaponBehavior::triggerStep(bool fireHeld, bool, float now) {
  enum Branch { A, B, C } br;
  if (fireHeld)
    br = fireOnRelease ? A : meleeActive ? B : C;
  else
    br = fireOnRelease ? A : B;
  if (br == A) br = doReleaseFire && !waterFireState ? C : B;
  if (br == B) {
    semiState = false;
    burstHold = false;
  } else if (!semiAuto && !burstFire) {
    Fire();
  } else if (semiAuto && !burstFire) {
    if (!semiState) {
      Fire();
      semiState = true;
    }
  } else if (burstFire) {
    if (!burstState && !burstHold) {
      burstState = true;
      if (burstShotsFired < burstShots) burstHold = true;
    }
  }
  // Burst continuation.
  if (burstState && burstFire) {
    PlayerWeapons* inv = PlayerWeaponsComponent.get();
    bool interrupted = reloading() || (inv && inv->switching) || sprintAnimState || !isReady(now);
    if (interrupted) {
      burstState = false;
      burstShotsFired = 0;
    } else {
      if (burstShotsFired < burstShots) Fire();
      if (burstShotsFired >= burstShots) {
        burstState = false;
        burstShotsFired = 0;
      }
    }
  }
  if (shooting && now - shootStartTime > 0.2f) shooting = false;
}

// ---------------------------------------------------------------------------------------------
// One shot

void WeaponBehavior::Fire() {
  float now = eng::Time::time();
  bool melee = isMelee();
  if (unarmed) return;
  if (!melee && (doReload ? bulletsLeft <= 0 : ammo <= 0)) return;
  if (semiAuto && semiState && !melee) return;
  if (CameraControlComponent && CameraControlComponent->thirdPersonActive && InputComponent &&
      InputComponent->toggleCameraHold)
    return;  // the camera is orbiting
  if (underwaterBlocked()) {
    if (waterClickArmed_) {
      playClip(noammoSnd);
      ++noAmmoClicks_;
      waterClickArmed_ = false;
    }
    waterFireState = true;
    return;
  }
  if (reloading() && !meleeActive) {
    if (bulletsToReload == bulletsPerClip) return;
    if (!(bulletsReloaded >= 2 * bulletsToReload && now - reloadEndTime > reloadTime)) return;
  }
  bool switchingNow = PlayerWeaponsComponent && PlayerWeaponsComponent->switching;
  if ((!canShoot || switchingNow) && !(doReleaseFire || meleeActive)) return;
  bool recovered = now - recoveryTime > recoveryTimeAmt || doReleaseFire || meleeActive;
  if (!recovered || now - startTime <= readyTimeAmt) return;

  float ts = eng::Time::timeScale();
  double t = fireClock();
  if (!paceShot(t, ts, now)) return;

  firePitch = eng::Random::Range(0.96f, 1.0f);
  if (!melee) {
    if (ts == 1.0f && !clockStalled_)
      PlayerAltAutoFireSources(lastFireTime);
    else
      playClip(fireSnd, fireVol, firePitch * ts, 0);
  } else {
    playClip(meleeSnd, 1, firePitch);
  }
  silentShots = melee ? true : initialSilentShots;
  if (bulletsToReload != bulletsPerClip) {
    bulletsReloaded = 0;
    reloadStartTime = reloadEndTime = -16.0f;
  }
  if (shotRoutine_) stopRoutine(shotRoutine_);
  if (reloading()) {
    if (reloadRoutine_) stopRoutine(reloadRoutine_);
    reloadRoutine_ = {};
    setReloading(false);
  }
  ++shotsMade_;
  lastShotTime_ = now;
  if (!melee) {
    ++bulletsJustFired;
    MuzzFlash();
    if (spawnShell && shellRBPoolIndex > 0) startRoutine(SpawnShell());
  }
  if (!(FPSWalkerComponent && FPSWalkerComponent->holdingObject)) {
    shootStartTime = now;
    shooting = true;
    doReleaseFire = false;
  }
  shotRoutine_ = startRoutine(FireOneShot(), "FireOneShot");
}

void WeaponBehavior::PlayerAltAutoFireSources(double playTime) {
  if (!PlayerPref::IsSoundOn || fireSnd.empty()) return;
  eng::AudioSource* s = (curAutofireAsource ? autoFire2_ : autoFire1_).get();
  curAutofireAsource = !curAutofireAsource;
  if (!s) return;
  s->setClip(eng::AudioLibrary::get(fireSnd));
  s->volume = fireVol;
  s->pitch = firePitch;
  s->playScheduled(playTime);
}

eng::Routine WeaponBehavior::FireOneShot() {
  bool quick = meleeActive;
  bool melee = isMelee();
  if (quick && walkerSprinting()) co_await eng::WaitForSeconds{0.15f};
  hitCount = 0;
  if (melee) {
    eng::Animation* cam = CameraAnimationComponent.get();
    eng::Animation* wa = WeaponAnimationComponent.get();
    bool backstab = !quick && FPSPlayerComponent && FPSPlayerComponent->canBackstab;
    if (backstab) {
      playAnim(cam, "CameraMeleeSwingRight", 1.7f, 0.05f, true);
      playAnim(wa, "MeleeSwingRight", fireAnimSpeed, 0.05f, true);
    } else {
      playAnim(cam, "CameraMeleeSwingLeft", 1.6f, 0.05f, true);
      if (quick)
        playAnim(wa, "Melee", meleeAnimSpeed, 0.05f, true);
      else
        playAnim(wa, swingSide ? "MeleeSwingRight" : "MeleeSwingLeft", meleeAnimSpeed, 0.05f, true);
      swingSide = !swingSide;
    }
    co_await eng::WaitForSeconds{quick ? offhandMeleeDelay : meleeSwingDelay};
  } else if (useWeaponKick) {
    playAnim(WeaponAnimationComponent.get(), "Fire", fireAnimSpeed, fireAnimFadeSpeed, true);
    WeaponKick();
  }
  // Melee strikes spend nothing (a knife swing would otherwise empty and hide the knife).
  if (!melee) {
    if (doReload)
      bulletsLeft = std::max(0, bulletsLeft - 1);
    else
      ammo = std::max(0, ammo - 1);
  }
  if (burstFire) ++burstShotsFired;
  for (int i = 0; i < projectileCount; ++i) {
    direction = SprayDirection();
    if (melee)
      fireMelee(direction);
    else if (projectilePoolIndex != 0)
      fireProjectile(direction);
    else
      fireRay(direction);
  }
  if (projectilePoolIndex != 0 && IsGarnade && isOffhandThrow) {
    co_await eng::WaitForSeconds{releaseTime};
    if (PlayerWeapons* inv = PlayerWeaponsComponent.get()) inv->grenadeThrownState = true;
  }
}

void WeaponBehavior::fireRay(const eng::Vec3& dir) {
  eng::Transform* cam = cameraTransform();
  eng::Vec3 from = cam ? cam->position() : transform().position();
  if (auto hit = eng::Physics::raycast(from, dir, range, static_cast<eng::LayerMask>(bulletMask))) {
    eng::RaycastHit h = *hit;
    HitObject(h, dir, false);
    if (h.collider && h.collider->gameObject().compareTag("Water")) {
      if (auto under = eng::Physics::raycast(h.point + dir * 0.01f, dir, range,
                                             static_cast<eng::LayerMask>(liquidMask)))
        HitObject(*under, dir, true);
    }
  }
  if (useTracers)
    if (WeaponEffects* fx = WeaponEffectsComponent.get())
      fx->BulletTracers(dir, from, tracerDist, tracerDistSwim, true);
}

void WeaponBehavior::fireMelee(const eng::Vec3& dir) {
  eng::Transform* cam = cameraTransform();
  eng::Vec3 from = cam ? cam->position() : transform().position();
  rangeAmt = meleeActive ? offhandMeleeRange : range;
  float heightMod = FPSWalkerComponent ? FPSWalkerComponent->playerHeightMod : 0;
  eng::Vec3 d = weaponLookDirection + (dir - (cam ? cam->forward() : eng::Vec3(0, 0, 1)));
  if (glm::length(d) < 1e-4f) d = dir;
  if (auto hit = eng::Physics::sphereCast(from, 0.3f * capsuleRadius(), glm::normalize(d),
                                          rangeAmt + rangeAmt * heightMod * 0.5f,
                                          static_cast<eng::LayerMask>(bulletMask)))
    HitObject(*hit, dir, false);
}

void WeaponBehavior::fireProjectile(const eng::Vec3& dir) {
  PelObjectPool* pool = PelObjectPool::instance.get();
  eng::Transform* cam = cameraTransform();
  if (!pool || !cam) return;
  eng::Vec3 pos = cam->position() + dir * projSpawnForward;
  eng::Object* p = pool->SpawnPooledObj(projectilePoolIndex, pos, eng::math::lookRotation(dir));
  if (!p) return;
  if (eng::Object* player = playerObj.get())
    for (auto* pc : player->getComponents<eng::Collider>())
      for (auto* c : p->getComponentsInChildren<eng::Collider>(true))
        eng::Physics::ignoreCollision(*pc, *c, true);
  projectileForceAmt =
      pullProjectileForce ? projectileForce * fireHoldMult + minimumProjForce : projectileForce;
  if (auto* rb = p->getComponent<eng::Rigidbody>()) {
    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({0, 0, 0});
    rb->addForce(dir * projectileForceAmt, eng::ForceMode::Impulse);
    if (projRotUp > 0 || projRotSide > 0) {
      rb->setMaxAngularVelocity(10);
      rb->addRelativeTorque({0, eng::Random::Range(projRotSide, 1.5f * projRotSide), 0},
                            eng::ForceMode::Impulse);
      rb->addRelativeTorque({eng::Random::Range(projRotUp, 1.5f * projRotUp), 0, 0}, eng::ForceMode::Impulse);
    }
  }
}

eng::Vec3 WeaponBehavior::SprayDirection() {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
  float c = w && w->crouched ? 0.75f : 1.0f;
  bool selectSemi = fireModeSelectable && semiAuto;
  float s;
  if (!zoomed || isMelee())
    s = selectSemi ? shotSpread * 0.5f : shotSpread;
  else
    s = shotSpread / (selectSemi ? 5.0f : 3.0f);
  shotSpreadAmt = c * s;
  float r = 1;
  if (useRecoilIncrease) {
    if (bulletsJustFired <= shotsBeforeRecoil)
      r = 1.2f;
    else
      r = std::pow(static_cast<float>(bulletsJustFired + 1 - shotsBeforeRecoil), 1.2f) / aimDirRecoilIncrease;
  }
  float u1 = eng::Random::value(), u2 = eng::Random::value();
  eng::Vec3 local{r * shotSpreadAmt * (1 - 2 * u1), r * shotSpreadAmt * (1 - 2 * u2), 1};
  // Shots follow the camera, not the swaying model.
  eng::Transform* cam = cameraTransform();
  eng::Vec3 d = cam ? cam->transformDirection(local) : transform().transformDirection(local);
  return glm::normalize(d);
}

void WeaponBehavior::WeaponKick() {
  if (CameraControlComponent && CameraControlComponent->thirdPersonActive) return;
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
  bool prone = w && w->prone;
  if ((zoomed || prone) && meleeSwingDelay == 0) {
    kickUpAmt = kickUp;
    kickSideAmt = kickSide;
    kickRollAmt = kickRoll;
  } else {
    kickRollAmt = kickRoll * 0.5f;
    float m = w && w->crouched && w->moving ? 2.75f : 1.75f;
    kickUpAmt = kickUp * m;
    kickSideAmt = kickSide * m;
  }
  float side = eng::Random::Range(-2 * kickSideAmt, 2 * kickSideAmt);
  float up = eng::Random::Range(1.5f * kickUpAmt, 2 * kickUpAmt);
  bool dz = MouseLookComponent && MouseLookComponent->dzAiming;
  if (!dz) {
    float roll =
        eng::Random::Range(0.5f, 1.0f) * kickRollAmt * (eng::Random::value() < 0.5f ? -1.0f : 1.0f) * 1.5f;
    randZkick = std::clamp(roll, -kickRollAmt, kickRollAmt);
  }
  if (eng::Transform* cam = cameraTransform()) {
    eng::Quat cur = cam->localRotation();
    eng::Quat target = cur * eng::math::euler({-up, -side, 0});
    cam->setLocalRotation(eng::math::slerp(cur, target, 0.1f));
  }
  if (useViewClimb && !dz)
    if (SmoothMouseLook* look = MouseLookComponent.get()) {
      if (useRecoilIncrease) {
        float f = bulletsJustFired > shotsBeforeRecoil && !prone
                      ? std::pow(static_cast<float>(bulletsJustFired + 1 - shotsBeforeRecoil), 1.2f) /
                            viewKickIncrease
                      : (prone ? 0.5f : 1.2f);
        look->recoilY += up * 0.125f * viewClimbUp * f / 6.0f;
        look->recoilX += f * 0.5f * (viewClimbRight + side * 0.25f * viewClimbSide);
      } else {
        look->recoilY += up * 0.125f * viewClimbUp;
        look->recoilX += viewClimbRight + side * 0.25f * viewClimbSide;
      }
    }
}

void WeaponBehavior::HitObject(const eng::RaycastHit& hit, const eng::Vec3& directionArg, bool isSecondCast) {
  if (!hit.collider) return;
  eng::Object& o = hit.collider->gameObject();
  if (eng::Rigidbody* rb = hit.rigidbody; rb && rb->useGravity() && !rb->isKinematic())
    rb->addForceAtPosition(directionArg * (force / (eng::Time::fixedDeltaTime() * 100.0f)), hit.point);
  damageAmt = meleeActive ? offhandMeleeDamage : static_cast<float>(damage);
  eng::Transform* cam = cameraTransform();
  eng::Vec3 camPos = cam ? cam->position() : transform().position();
  auto hitTime = [this] {
    ++damagesDealt_;
    if (FPSPlayer* p = FPSPlayerComponent.get()) p->UpdateHitTime();
  };
  switch (o.layer()) {
    case layers::Characters: {
      if (auto* r = WeaponHitReceiver::find(o, Role::CharacterDamage); r && r->hitAIEnabled()) {
        r->ApplyDamage(damageAmt, directionArg, camPos, &transform(), true, false, nullptr, 0);
        hitTime();
      }
      if (auto* r = WeaponHitReceiver::find(o, Role::LocationDamage); r && r->hitAIEnabled()) {
        r->ApplyDamage(damageAmt, directionArg, camPos, &transform(), true, false, nullptr, 0);
        hitTime();
      }
      if (WeaponHitReceiver::deliver(o.root(), Role::Hostage, damageAmt)) hitTime();
      if (WeaponHitReceiver::deliver(o, Role::AI_For_Zombie, damageAmt)) hitTime();
      WeaponHitReceiver::deliver(o, Role::HeadShoot, damageAmt);
      WeaponHitReceiver::deliver(o, Role::ComputerDestroy, damageAmt);
      break;
    }
    case layers::Bomber:
      if (WeaponHitReceiver::deliver(o, Role::Suicide, damageAmt)) hitTime();
      break;
    case layers::HostageDummy:
      eng::Log::info("Die Hostage");
      break;
    case layers::Default:
      if (WeaponHitReceiver::deliver(o, Role::AppleFall, damageAmt)) hitTime();
      if (WeaponHitReceiver::deliver(o, Role::BreakableObject, damageAmt) ||
          WeaponHitReceiver::deliver(o, Role::ExplosiveObject, damageAmt) ||
          WeaponHitReceiver::deliver(o, Role::MineExplosion, damageAmt))
        hitTime();
      break;
    case layers::Breakable:
      if (WeaponHitReceiver::deliver(o, Role::BreakableObject, damageAmt)) hitTime();
      break;
    default:
      break;
  }
  if (isSecondCast) return;
  WeaponEffects* fx = WeaponEffectsComponent.get();
  if (!fx) return;
  bool melee = isMelee();
  if (o.compareTag("Flesh")) {
    ++hitCount;
    if (hitCount <= 3) {
      eng::Vec3 back = cam ? cam->forward() : directionArg;
      fx->ImpactEffects(hit.collider, hit.point - back * fx->fleshPullBack, false, melee, hit.normal);
    }
  } else {
    fx->ImpactEffects(hit.collider, hit.point, false, melee, hit.normal);
    if (!hit.collider->isTrigger()) fx->BulletMarks(hit, melee);
  }
}

// ---------------------------------------------------------------------------------------------
// Reload

void WeaponBehavior::startReload() {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  InputControl* in = InputComponent.get();
  if (meleeActive || (w && w->hideWeapon) || eng::Time::timeSinceLevelLoad() < 2.0f || ammo <= 0 ||
      reloading())
    return;
  bool stick = in && glm::length(in->moveInput) > 0.75f;
  if (w && w->sprintActive && stick && !w->cancelSprint && !w->sprintReload && !reloadFromSprint_) return;
  reloadRoutine_ = startRoutine(Reload(), "Reload");
}

eng::Routine WeaponBehavior::Reload() {
  if (FPSPlayer* p = FPSPlayerComponent.get()) p->zoomed = false;
  if (PlayerPref::CurrentWeaponName == "Sniper")
    if (eng::Component* gp = Ob_GPmanaer.get()) gp->callOperation("Zoom_out");
  bool magazine = bulletsToReload == bulletsPerClip;
  if (magazine) {
    playClip(reloadSnd);
    const char* camClip = PistolSprintAnim                           ? "CameraReloadPistol"
                          : (weaponNumber >= 5 && weaponNumber <= 7) ? "CameraReloadAK47"
                                                                     : "CameraReloadMP5";
    playAnim(CameraAnimationComponent.get(), camClip, 1, 0.35f, true);
    playAnim(WeaponAnimationComponent.get(), "Reload", reloadAnimSpeed, 0.35f, true);
  }
  setReloading(true);
  reloadStartTime = eng::Time::time();
  burstState = false;
  burstShotsFired = 0;
  if (magazine) {
    co_await eng::WaitForSeconds{reloadTime};
    setReloading(false);
    bulletsNeeded = bulletsPerClip - bulletsLeft;
    fillMagazine(bulletsLeft, bulletsPerClip, ammo);
    reloadFromSprint_ = false;
    co_return;
  }
  while (true) {
    int needed = bulletsPerClip - bulletsLeft;
    if (needed <= 0 || ammo <= 0) {
      setReloading(false);
      bulletsReloaded = 0;
      break;
    }
    int n = std::min({bulletsToReload, needed, ammo});
    bool last = bulletsLeft + n >= bulletsPerClip || ammo - n <= 0;
    float pitch = eng::Random::Range(0.95f, 1.0f) * eng::Time::timeScale();
    if (!last) {
      playClip(reloadSnd, 1, pitch);
      playAnim(WeaponAnimationComponent.get(), "Reload", shellRldAnimSpeed, 0.1f, true);
    } else {
      playClip(reloadLastSnd.empty() ? reloadSnd : reloadLastSnd, 1, pitch);
      reloadLastStartTime = eng::Time::time();
    }
    playAnim(CameraAnimationComponent.get(), "CameraReloadSingle", 1, 0.1f, true);
    co_await eng::WaitForSeconds{reloadTime};
    bulletsLeft += n;
    ammo -= n;
    bulletsReloaded += n;
    reloadEndTime = eng::Time::time();
    if (last) {
      setReloading(false);
      break;
    }
  }
  reloadFromSprint_ = false;
}

void WeaponBehavior::interruptReload(bool bySprint) {
  if (!reloading()) return;
  float now = eng::Time::time();
  if (reloadRoutine_) stopRoutine(reloadRoutine_);
  reloadRoutine_ = {};
  setReloading(false);
  for (const char* clip : {"CameraReloadPistol", "CameraReloadAK47", "CameraReloadMP5", "CameraReloadSingle"})
    if (eng::Animation* a = CameraAnimationComponent.get())
      if (auto* s = a->state(clip)) s->setNormalizedTime(1);
  if (bulletsToReload != bulletsPerClip) {
    bulletsReloaded = 0;
    playAnim(WeaponAnimationComponent.get(), "Neutral", 1.5f, 0.1f);
  } else if (!reloadFromSprint_ && now - reloadStartTime > reloadTime * 0.5f) {
    // More than half done: the magazine goes in anyway.
    fillMagazine(bulletsLeft, bulletsPerClip, ammo);
    sprintReloadState = true;
  } else {
    if (eng::AudioSource* s = otherfx_.get()) s->stop();
    playAnim(WeaponAnimationComponent.get(), "Reload", -1.5f * reloadAnimSpeed, 0.1f);
  }
  (void)bySprint;
  reloadFromSprint_ = false;
}

// ---------------------------------------------------------------------------------------------
// Effects per shot

void WeaponBehavior::MuzzFlash() {
  if (eng::Object* mf = muzzleFlash.get()) {
    mf->setActive(true);
    muzzleAlpha_ = eng::Random::Range(0.4f, 0.5f);
    if (auto* r = mf->getComponent<eng::MeshRenderer>()) {
      bool under = FPSWalkerComponent && FPSWalkerComponent->holdingBreath;
      if (under && PlayerWeaponsComponent) r->material.color = PlayerWeaponsComponent->waterMuzzleFlashColor;
      r->material.color.a = muzzleAlpha_;
    }
    eng::Vec3 e = mf->transform().localEulerAngles();
    mf->transform().setLocalEulerAngles({e.x, e.y, eng::Random::Range(0.0f, 360.0f)});
  }
  if (eng::Object* ml = muzzleLightObj.get())
    if (auto* l = ml->getComponent<eng::Light>()) {
      l->setEnabled(true);
      l->intensity = muzzleLightIntensity;
      muzzleLight_ = muzzleLightIntensity;
    }
  float now = eng::Time::time();
  eng::Transform* cam = cameraTransform();
  if (useMuzzleSmoke && cam)
    if (eng::ParticleSystem* ps = muzzleSmokeParticles.get()) {
      eng::Vec3 at = muzzleFlash ? muzzleFlash->transform().position()
                                 : cam->position() + weaponLookDirection * smokeForward;
      ps->transform().setPosition(at + weaponLookDirection * smokeForward);
      ps->emit(std::max(1, static_cast<int>(std::lround(ps->emissionRate))));
    }
  if (useBarrelSmoke && bulletsJustFired >= barrelSmokeShots) barrelSmokeUntil_ = now + barrelSmokeDuration;
}

void WeaponBehavior::muzzleFade(float dt, float now) {
  if (eng::Object* mf = muzzleFlash.get(); mf && mf->activeSelf()) {
    muzzleAlpha_ -= muzzleFlashReduction * dt;
    if (auto* r = mf->getComponent<eng::MeshRenderer>()) r->material.color.a = std::max(0.0f, muzzleAlpha_);
    if (muzzleAlpha_ <= 0) mf->setActive(false);
  }
  if (eng::Object* ml = muzzleLightObj.get())
    if (auto* l = ml->getComponent<eng::Light>();
        l && l->enabled() && now - lastShotTime_ > muzzleLightDelay) {
      muzzleLight_ -= muzzleLightReduction * dt;
      l->intensity = std::max(0.0f, muzzleLight_);
      if (muzzleLight_ <= 0) l->setEnabled(false);
    }
  if (eng::ParticleSystem* ps = barrelSmokeParticles.get()) {
    bool on = now < barrelSmokeUntil_;
    if (on && !ps->isPlaying())
      ps->play();
    else if (!on && ps->isPlaying())
      ps->stop();
  }
}

eng::Routine WeaponBehavior::SpawnShell() {
  if (shellEjectDelay > 0) co_await eng::WaitForSeconds{shellEjectDelay};
  PelObjectPool* pool = PelObjectPool::instance.get();
  eng::Object* at = shellEjectPosition.get();
  if (!pool || !at) co_return;
  eng::Transform& t = at->transform();
  eng::Object* s = pool->SpawnPooledObj(shellRBPoolIndex, t.position(), t.rotation());
  if (!s) co_return;
  s->transform().setLocalScale(shellScale);
  eng::Vec3 impulse = (t.right() * shellSide * eng::Random::Range(0.8f, 1.2f) + t.up() * shellUp +
                       t.forward() * shellForward) *
                      shellForce;
  PlayerWeapons* inv = PlayerWeaponsComponent.get();
  float ride = inv ? inv->shellParentTime : 0.5f;
  if (inv && MouseLookComponent && MouseLookComponent->dzAiming) ride = inv->shellDzParentTime;
  if (inv && eng::Time::timeScale() < 1) ride = inv->shellBtParentTime;
  if (auto* se = s->getComponent<ShellEjection>())
    se->launch(at, impulse, ride, shellDuration, shellRBPoolIndex, shellRotateUp, shellRotateSide);
}
