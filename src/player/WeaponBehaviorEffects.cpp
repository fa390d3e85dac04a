// WeaponBehavior: what a shot shows besides its hit: the kick of the view, the muzzle flash and
// light, smoke and the ejected shell.
#include "player/WeaponBehavior.h"
#include "player/WeaponRules.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"
#include "player/FPSRigidBodyWalker.h"
#include "player/PelObjectPool.h"
#include "player/PlayerWeapons.h"
#include "player/ShellEjection.h"
#include "player/SmoothMouseLook.h"

// Shows a shot to the player without deciding what it hits. Fire calls MuzzFlash and starts
// SpawnShell for shots that are not melee, and FireOneShot calls WeaponKick as the shot goes off.
// The kick turns the camera a little at once and, with view climb on, adds recoil to the mouse
// look. MuzzFlash only sets starting values; muzzleFade has to keep running afterwards to wear
// them down and switch the flash, the light and the barrel smoke off. SpawnShell waits as a
// routine, then launches a pooled shell.
void WeaponBehavior::WeaponKick() {
  if (CameraControlComponent && CameraControlComponent->thirdPersonActive) return;
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
  bool prone = w && w->prone;
  if ((zoomed || prone) && melee.meleeSwingDelay == 0) {
    kick.kickUpAmt = kick.kickUp;
    kick.kickSideAmt = kick.kickSide;
    kick.kickRollAmt = kick.kickRoll;
  } else {
    kick.kickRollAmt = kick.kickRoll * 0.5f;
    float m = w && w->crouched && w->moving ? weapon_rules::kCrouchMovingKick : weapon_rules::kHipKick;
    kick.kickUpAmt = kick.kickUp * m;
    kick.kickSideAmt = kick.kickSide * m;
  }
  // The side kick goes either way, but the upward one stays between 1.5 and 2 times its amount, so
  // with a positive kickUp the view never dips.
  float side = eng::Random::Range(-2 * kick.kickSideAmt, 2 * kick.kickSideAmt);
  float up = eng::Random::Range(1.5f * kick.kickUpAmt, 2 * kick.kickUpAmt);
  bool dz = MouseLookComponent && MouseLookComponent->dzAiming;
  if (!dz) {
    // Before the clamp the roll is 0.75 to 1.5 times kickRollAmt, so about two thirds of shots end
    // exactly at the limit, left or right. The clamp needs kickRollAmt to be zero or more.
    float roll =
        eng::Random::Range(0.5f, 1.0f) * kick.kickRollAmt * (eng::Random::value() < 0.5f ? -1.0f : 1.0f) * 1.5f;
    kick.randZkick = std::clamp(roll, -kick.kickRollAmt, kick.kickRollAmt);
  }
  if (eng::Transform* cam = cameraTransform()) {
    eng::Quat cur = cam->localRotation();
    // Only a tenth of the turn is applied: a target 10 degrees away moves the view by 1 degree.
    eng::Quat target = cur * eng::math::euler({-up, -side, 0});
    cam->setLocalRotation(eng::math::slerp(cur, target, 0.1f));
  }
  if (kick.useViewClimb && !dz)
    if (SmoothMouseLook* look = MouseLookComponent.get()) {
      if (kick.useRecoilIncrease) {
        // Past shotsBeforeRecoil the factor grows with the burst: with a limit of 3, the fifth
        // shot raises 5 + 1 - 3 = 3 to the growth power. Before that it stays at 1.2, and prone
        // holds it at 0.5 however long the burst.
        float f = bulletsJustFired > kick.shotsBeforeRecoil && !prone
                      ? std::pow(static_cast<float>(bulletsJustFired + 1 - kick.shotsBeforeRecoil), weapon_rules::kRecoilGrowth) /
                            kick.viewKickIncrease
                      : (prone ? 0.5f : 1.2f);
        look->recoilY += up * 0.125f * kick.viewClimbUp * f / 6.0f;
        look->recoilX += f * 0.5f * (kick.viewClimbRight + side * 0.25f * kick.viewClimbSide);
      } else {
        look->recoilY += up * 0.125f * kick.viewClimbUp;
        look->recoilX += kick.viewClimbRight + side * 0.25f * kick.viewClimbSide;
      }
    }
}

void WeaponBehavior::MuzzFlash() {
  if (eng::Object* mf = muzzle.muzzleFlash.get()) {
    mf->setActive(true);
    muzzleAlpha_ = eng::Random::Range(0.4f, 0.5f);
    if (auto* r = mf->getComponent<eng::MeshRenderer>()) {
      bool under = FPSWalkerComponent && FPSWalkerComponent->holdingBreath;
      if (under && PlayerWeaponsComponent) r->material.color = PlayerWeaponsComponent->waterMuzzleFlashColor;
      // Alpha is written after the water colour, which would otherwise replace it with its own.
      r->material.color.a = muzzleAlpha_;
    }
    eng::Vec3 e = mf->transform().localEulerAngles();
    // A random roll about the barrel axis keeps successive flashes from looking alike.
    mf->transform().setLocalEulerAngles({e.x, e.y, eng::Random::Range(0.0f, 360.0f)});
  }
  if (eng::Object* ml = muzzle.muzzleLightObj.get())
    if (auto* l = ml->getComponent<eng::Light>()) {
      l->setEnabled(true);
      l->intensity = muzzle.muzzleLightIntensity;
      muzzleLight_ = muzzle.muzzleLightIntensity;
    }
  float now = eng::Time::time();
  eng::Transform* cam = cameraTransform();
  if (muzzle.useMuzzleSmoke && cam)
    if (eng::ParticleSystem* ps = muzzle.muzzleSmokeParticles.get()) {
      eng::Vec3 at = muzzle.muzzleFlash ? muzzle.muzzleFlash->transform().position()
                                 : cam->position() + weaponLookDirection * muzzle.smokeForward;
      ps->transform().setPosition(at + weaponLookDirection * muzzle.smokeForward);
      ps->emit(std::max(1, static_cast<int>(std::lround(ps->emissionRate))));
    }
  // This is a deadline, not a switch: further shots of a long burst push it back, and muzzleFade
  // compares it with the clock.
  if (muzzle.useBarrelSmoke && bulletsJustFired >= muzzle.barrelSmokeShots) barrelSmokeUntil_ = now + muzzle.barrelSmokeDuration;
}

void WeaponBehavior::muzzleFade(float dt, float now) {
  if (eng::Object* mf = muzzle.muzzleFlash.get(); mf && mf->activeSelf()) {
    muzzleAlpha_ -= muzzle.muzzleFlashReduction * dt;
    if (auto* r = mf->getComponent<eng::MeshRenderer>()) r->material.color.a = std::max(0.0f, muzzleAlpha_);
    if (muzzleAlpha_ <= 0) mf->setActive(false);
  }
  // The light holds its full intensity until muzzleLightDelay has passed since lastShotTime_, then
  // fades. The flash above starts fading at once.
  if (eng::Object* ml = muzzle.muzzleLightObj.get())
    if (auto* l = ml->getComponent<eng::Light>();
        l && l->enabled() && now - lastShotTime_ > muzzle.muzzleLightDelay) {
      muzzleLight_ -= muzzle.muzzleLightReduction * dt;
      l->intensity = std::max(0.0f, muzzleLight_);
      if (muzzleLight_ <= 0) l->setEnabled(false);
    }
  if (eng::ParticleSystem* ps = muzzle.barrelSmokeParticles.get()) {
    bool on = now < barrelSmokeUntil_;
    if (on && !ps->isPlaying())
      ps->play();
    else if (!on && ps->isPlaying())
      ps->stop();
  }
}

eng::Routine WeaponBehavior::SpawnShell() {
  // The pool and the ejection point are looked up after this wait, so what is used is what exists
  // when the shell leaves.
  if (shell.shellEjectDelay > 0) co_await eng::WaitForSeconds{shell.shellEjectDelay};
  PelObjectPool* pool = PelObjectPool::instance.get();
  eng::Object* at = shell.shellEjectPosition.get();
  if (!pool || !at) co_return;
  eng::Transform& t = at->transform();
  eng::Object* s = pool->SpawnPooledObj(shell.shellRBPoolIndex, t.position(), t.rotation());
  if (!s) co_return;
  s->transform().setLocalScale(shell.shellScale);
  // Only the sideways part varies, by up to 20 percent either way; shellForce scales the whole
  // sum.
  eng::Vec3 impulse = (t.right() * shell.shellSide * eng::Random::Range(0.8f, 1.2f) + t.up() * shell.shellUp +
                       t.forward() * shell.shellForward) *
                      shell.shellForce;
  PlayerWeapons* inv = PlayerWeaponsComponent.get();
  float ride = inv ? inv->shellParentTime : 0.5f;
  if (inv && MouseLookComponent && MouseLookComponent->dzAiming) ride = inv->shellDzParentTime;
  // Tested last, so slow motion overrides the dzAiming time as well as the normal one.
  if (inv && eng::Time::timeScale() < 1) ride = inv->shellBtParentTime;
  if (auto* se = s->getComponent<ShellEjection>())
    se->launch(at, impulse, ride, shell.shellDuration, shell.shellRBPoolIndex, shell.shellRotateUp, shell.shellRotateSide);
}
