// WeaponBehavior: reloading, by magazine or shell by shell, and what interrupts it.
#include "player/WeaponBehavior.h"
#include "player/WeaponRules.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "player/FPSPlayer.h"
#include "player/FPSRigidBodyWalker.h"
#include "player/InputControl.h"
#include "player/PlayerWeapons.h"
#include "profile/PlayerPref.h"

// Moves rounds from the reserve into the weapon, in one go or load by load. reloadRules either
// decides whether a running reload must break off, or starts one on a key press or an empty
// magazine; CheckForReload offers another way in. Both go through startReload, which has its own
// refusals and keeps the routine's handle in reloadRoutine_. Reload raises the reloading flag and
// waits before any rounds move, so interruptReload can stop it between steps. reloadFromSprint_
// lets a reload begin despite sprinting.
void WeaponBehavior::reloadRules(float now, bool fireHeld, bool reloadPress) {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  bool magazine = bulletsToReload == bulletsPerClip;
  if (reloading()) {
    InputControl* in = InputComponent.get();
    bool stick = in && glm::length(in->moveInput) > weapon_rules::kSprintStick;
    bool sprintForbids = w && w->sprintActive && stick && !w->cancelSprint && !w->sprintReload;
    bool hidden = w && w->hideWeapon;
    // The same test as in Fire, so a held trigger ends the reload under the conditions in which
    // the shot itself is allowed.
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
  // The automatic reload asks for more than the key press does: the weapon must be ready, not
  // switching, not unarmed and without a melee swing.
  if (bulletsLeft <= 0 && canStart && (canShoot || (w && w->sprintReload)) && !switchingNow && isReady(now) &&
      melee.meleeSwingDelay == 0 && !unarmed)
    startReload();
}

// Returns true only if this call got a reload going; one already running gives false.
bool WeaponBehavior::CheckForReload() {
  float now = eng::Time::time();
  bool fireHeld = InputComponent && InputComponent->fireHold;
  if (!reloading() && ammo > 0 && doReload && bulletsLeft < bulletsPerClip &&
      now - shootStartTime > fireRate && !fireHeld) {
    sprintReloadState = true;
    // Set before startReload, which would otherwise refuse during a sprint, and dropped again
    // below if the reload was refused for another reason.
    reloadFromSprint_ = true;
    startReload();
    reloadFromSprint_ = reloading();
    return reloading();
  }
  return false;
}

// The common gate for all starts. Refusing while already reloading keeps two routines from filling
// the same magazine.
void WeaponBehavior::startReload() {
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  InputControl* in = InputComponent.get();
  if (melee.meleeActive || (w && w->hideWeapon) || eng::Time::timeSinceLevelLoad() < weapon_rules::kLevelStartSeconds || ammo <= 0 ||
      reloading())
    return;
  bool stick = in && glm::length(in->moveInput) > weapon_rules::kSprintStick;
  if (w && w->sprintActive && stick && !w->cancelSprint && !w->sprintReload && !reloadFromSprint_) return;
  reloadRoutine_ = startRoutine(Reload(), "Reload");
}

// A full magazine takes one wait. Otherwise the loop spends one wait on each load, until the
// weapon is full or the reserve is empty.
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
    // Worked out before fillMagazine, while bulletsLeft still holds the old count.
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
    // With 7 of 8 rounds in, loads of 2 and 10 in reserve, n is 1 and this load is the last.
    // Without the limits the weapon would overfill or the reserve go negative.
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
    // Counted only after the wait, so stopping the routine during it leaves both counters as they
    // were.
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

// Breaks off in one of three ways, depending on the kind of reload and how far it got.
void WeaponBehavior::interruptReload(bool bySprint) {
  if (!reloading()) return;
  float now = eng::Time::time();
  // Stopped first, so the routine cannot wake later and add rounds on top of what is settled
  // below.
  if (reloadRoutine_) stopRoutine(reloadRoutine_);
  reloadRoutine_ = {};
  setReloading(false);
  for (const char* clip : {"CameraReloadPistol", "CameraReloadAK47", "CameraReloadMP5", "CameraReloadSingle"})
    if (eng::Animation* a = CameraAnimationComponent.get())
      if (auto* s = a->state(clip)) s->setNormalizedTime(1);
  if (bulletsToReload != bulletsPerClip) {
    // Shells already loaded stay in the weapon; only the count that lets a shot break in is reset.
    bulletsReloaded = 0;
    playAnim(WeaponAnimationComponent.get(), "Neutral", 1.5f, 0.1f);
  } else if (!reloadFromSprint_ && now - reloadStartTime > reloadTime * weapon_rules::kReloadPastHalf) {
    // More than half done: the magazine goes in anyway.
    fillMagazine(bulletsLeft, bulletsPerClip, ammo);
    sprintReloadState = true;
  } else {
    // Too early to count, or begun from a sprint: no rounds move, the sound stops and the reload
    // animation runs backwards.
    if (eng::AudioSource* s = otherfx_.get()) s->stop();
    playAnim(WeaponAnimationComponent.get(), "Reload", -1.5f * reloadAnimSpeed, 0.1f);
  }
  (void)bySprint;
  reloadFromSprint_ = false;
}
