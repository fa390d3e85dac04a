// WeaponBehavior: one shot. Paces it on the audio clock, spends the round, traces each ray, melee
// sweep or projectile, and hands what was struck its damage by the layer it is on.
#include "player/WeaponBehavior.h"
#include "player/WeaponRules.h"

#include <algorithm>
#include <cmath>

#include "mission/GameLayers.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "player/ArrowObject.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"
#include "player/FPSRigidBodyWalker.h"
#include "player/InputControl.h"
#include "player/KillCam.h"
#include "player/PelObjectPool.h"
#include "player/PlayerWeapons.h"
#include "player/SmoothMouseLook.h"
#include "player/WeaponEffects.h"
#include "player/WeaponHitReceiver.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

// Carries one shot from trigger to damage. Fire runs through the reasons to refuse, lets paceShot
// have the last word, then plays the sound, cancels a running reload and starts FireOneShot. That
// routine waits out a melee swing, spends one round and, for each projectile, takes a direction
// from SprayDirection and passes it to fireMelee, fireProjectile or fireRay. Rays and sweeps end
// in HitObject, which pushes, damages and marks what was struck. bulletsJustFired must be raised
// before FireOneShot starts, because the spread and the kick both read it.
void WeaponBehavior::Fire() {
  float now = eng::Time::time();
  bool meleeShot = isMelee();
  if (unarmed) return;
  // Weapons that reload are limited by the magazine, the others by the reserve itself. FireOneShot
  // spends from the same counter.
  if (!meleeShot && (doReload ? bulletsLeft <= 0 : ammo <= 0)) return;
  if (semiAuto && semiState && !meleeShot) return;
  if (CameraControlComponent && CameraControlComponent->thirdPersonActive && InputComponent &&
      InputComponent->toggleCameraHold)
    return;  // the camera is orbiting
  if (underwaterBlocked()) {
    // The click sounds once and then needs waterClickArmed_ set again, so a held trigger does not
    // repeat it.
    if (waterClickArmed_) {
      playClip(noammoSnd);
      ++noAmmoClicks_;
      waterClickArmed_ = false;
    }
    waterFireState = true;
    return;
  }
  // A magazine reload blocks the shot outright. A shell by shell reload gives way once two loads
  // are in and reloadTime has passed since the last: with bulletsToReload at 1, that takes two
  // rounds. A quick melee strike ignores both rules.
  if (reloading() && !melee.meleeActive) {
    if (bulletsToReload == bulletsPerClip) return;
    if (!(bulletsReloaded >= 2 * bulletsToReload && now - reloadEndTime > reloadTime)) return;
  }
  bool switchingNow = PlayerWeaponsComponent && PlayerWeaponsComponent->switching;
  if ((!canShoot || switchingNow) && !(doReleaseFire || melee.meleeActive)) return;
  // A release shot or a quick melee strike skips the recovery time, but not the ready time tested
  // next.
  bool recovered = now - recoveryTime > recoveryTimeAmt || doReleaseFire || melee.meleeActive;
  if (!recovered || now - startTime <= readyTimeAmt) return;

  float ts = eng::Time::timeScale();
  double t = fireClock();
  // Asked last, so a press refused above never reaches the pacing.
  if (!paceShot(t, ts, now)) return;

  firePitch = eng::Random::Range(0.96f, 1.0f);
  if (!meleeShot) {
    // At normal speed the sound is scheduled for lastFireTime on the audio clock, which keeps
    // automatic fire even whatever the frame rate. In slow motion, or with the clock stalled, it
    // plays directly with its pitch scaled: at half speed, 0.48 to 0.5.
    if (ts == 1.0f && !clockStalled_)
      PlayerAltAutoFireSources(lastFireTime);
    else
      playClip(fireSnd, fireVol, firePitch * ts, 0);
  } else {
    playClip(meleeSnd, 1, firePitch);
  }
  silentShots = meleeShot ? true : initialSilentShots;
  // Forgets the shells counted so far, so the next shell by shell reload has to earn its two loads
  // again before a shot may break in.
  if (bulletsToReload != bulletsPerClip) {
    bulletsReloaded = 0;
    reloadStartTime = reloadEndTime = weapon_rules::kLongAgo;
  }
  // An earlier shot still waiting in its routine is dropped, so a melee swing cut short here never
  // lands.
  if (shotRoutine_) stopRoutine(shotRoutine_);
  if (reloading()) {
    // The routine must be stopped as well as the flag cleared; otherwise Reload would wake from
    // its wait and still add its rounds.
    if (reloadRoutine_) stopRoutine(reloadRoutine_);
    reloadRoutine_ = {};
    setReloading(false);
  }
  ++shotsMade_;
  lastShotTime_ = now;
  if (!meleeShot) {
    ++bulletsJustFired;
    MuzzFlash();
    // Pool index 0 means no shell, just as projectilePoolIndex 0 means no projectile in
    // FireOneShot.
    if (shell.spawnShell && shell.shellRBPoolIndex > 0) startRoutine(SpawnShell());
  }
  if (!(FPSWalkerComponent && FPSWalkerComponent->holdingObject)) {
    // The reload rules count fireRate from this moment, so a reload cannot start right on top of a
    // shot.
    shootStartTime = now;
    shooting = true;
    doReleaseFire = false;
  }
  shotRoutine_ = startRoutine(FireOneShot(), "FireOneShot");
}

// Alternates between two sources, so scheduling one shot does not cut off the tail of the one
// before. The turn passes on before the null check, so one missing source silences only every
// second shot.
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

// Runs as a routine because a melee strike lands some time after its swing begins. Ranged shots
// reach the spending and tracing below without a wait.
eng::Routine WeaponBehavior::FireOneShot() {
  // Both answers are kept in locals, so the branches after the waits still treat the shot as the
  // kind it started as.
  bool quick = melee.meleeActive;
  bool meleeShot = isMelee();
  if (quick && walkerSprinting()) co_await eng::WaitForSeconds{weapon_rules::kSprintMeleeWait};
  hitCount = 0;
  if (meleeShot) {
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
      // The next ordinary swing comes from the other side. Quick strikes flip this too, while a
      // backstab leaves it alone.
      swingSide = !swingSide;
    }
    co_await eng::WaitForSeconds{quick ? melee.offhandMeleeDelay : melee.meleeSwingDelay};
  } else if (useWeaponKick) {
    playAnim(WeaponAnimationComponent.get(), "Fire", fireAnimSpeed, fireAnimFadeSpeed, true);
    WeaponKick();
  }
  // Melee strikes spend nothing (a knife swing would otherwise empty and hide the knife).
  if (!meleeShot) {
    if (doReload)
      bulletsLeft = std::max(0, bulletsLeft - 1);
    else
      ammo = std::max(0, ammo - 1);
  }
  if (burstFire) ++burstShotsFired;
  // One round can send several projectiles: with projectileCount at 8, eight directions are drawn,
  // but one round is spent and one burst shot counted.
  for (int i = 0; i < projectileCount; ++i) {
    direction = SprayDirection();
    if (meleeShot)
      fireMelee(direction);
    else if (projectilePoolIndex != 0)
      fireProjectile(direction);
    else
      fireRay(direction);
  }
  if (projectilePoolIndex != 0 && IsGarnade && isOffhandThrow) {
    // The inventory is told of an offhand throw only after releaseTime, though the grenade itself
    // has already left.
    co_await eng::WaitForSeconds{releaseTime};
    if (PlayerWeapons* inv = PlayerWeaponsComponent.get()) inv->grenadeThrownState = true;
  }
}

// Traces from the camera rather than the gun, so the shot follows the centre of the view apart
// from its spread.
void WeaponBehavior::fireRay(const eng::Vec3& dir) {
  eng::Transform* cam = cameraTransform();
  eng::Vec3 from = cam ? cam->position() : transform().position();
  auto hit = eng::Physics::raycast(from, dir, range, static_cast<eng::LayerMask>(bulletMask));
  // The kill camera gets the real end of the path: the point struck, or the full range on a miss.
  KillCam::noteShot(from, hit ? hit->point : from + dir * range);
  if (hit) {
    eng::RaycastHit h = *hit;
    HitObject(h, dir, false);
    if (h.collider && h.collider->gameObject().compareTag("Water")) {
      // A shot into water goes on with a second ray, begun a little below the surface and using
      // liquidMask. It has the full range again, and its hit is passed as a second cast, which
      // deals damage but shows no impact.
      if (auto under = eng::Physics::raycast(h.point + dir * weapon_rules::kUnderWaterStart, dir, range,
                                             static_cast<eng::LayerMask>(liquidMask)))
        HitObject(*under, dir, true);
    }
  }
  if (muzzle.useTracers)
    if (WeaponEffects* fx = WeaponEffectsComponent.get())
      fx->BulletTracers(dir, from, muzzle.tracerDist, muzzle.tracerDistSwim, true);
}

// Sweeps a sphere instead of a thin ray, so a strike need not be aimed exactly.
void WeaponBehavior::fireMelee(const eng::Vec3& dir) {
  eng::Transform* cam = cameraTransform();
  eng::Vec3 from = cam ? cam->position() : transform().position();
  rangeAmt = melee.meleeActive ? melee.offhandMeleeRange : range;
  float heightMod = FPSWalkerComponent ? FPSWalkerComponent->playerHeightMod : 0;
  // Adds the spray's deviation from the camera's forward to the look direction, so the swing
  // follows the look yet keeps its scatter.
  eng::Vec3 d = weaponLookDirection + (dir - (cam ? cam->forward() : eng::Vec3(0, 0, 1)));
  // The two parts can cancel out, and normalizing a vector of almost no length would give a
  // useless direction.
  if (glm::length(d) < 1e-4f) d = dir;
  // The reach grows by half the height modifier: a range of 2 with a modifier of 0.5 sweeps 2 + 2
  // * 0.5 * 0.5 = 2.5.
  if (auto hit = eng::Physics::sphereCast(from, weapon_rules::kMeleeSweepRadius * capsuleRadius(), glm::normalize(d),
                                          rangeAmt + rangeAmt * heightMod * 0.5f,
                                          static_cast<eng::LayerMask>(bulletMask)))
    HitObject(*hit, dir, false);
}

void WeaponBehavior::launchArrow(ArrowObject& arrow) {
  arrow.InitializeProjectile();
  // Drawn a moment late where a near camera would show it inside the view.
  eng::Camera* cam = eng::Camera::main();
  const bool third = CameraControlComponent && CameraControlComponent->thirdPersonActive;
  const bool dz = MouseLookComponent && MouseLookComponent->dzAiming;
  const float delay = ((cam && cam->nearClip < 0.1f) || third) && !dz ? arrowVisibleDelay : 0.0f;
  // The share of the draw goes to the arrow only for weapons whose force depends on the pull; the
  // others launch at 1.
  arrow.launched(pullProjectileForce ? fireHoldMult : 1.0f, projectilePoolIndex, delay);
}

// Takes a projectile from the pool and throws it. Damage is not dealt here, as HitObject is
// reached only from rays and sweeps.
void WeaponBehavior::fireProjectile(const eng::Vec3& dir) {
  PelObjectPool* pool = PelObjectPool::instance.get();
  eng::Transform* cam = cameraTransform();
  if (!pool || !cam) return;
  eng::Vec3 pos = cam->position() + dir * projSpawnForward;
  eng::Object* p = pool->SpawnPooledObj(projectilePoolIndex, pos, eng::math::lookRotation(dir));
  if (!p) return;
  // Every collider of the player is paired with every one of the projectile, inactive ones
  // included. Without this it could strike the shooter as it appears.
  if (eng::Object* player = playerObj.get())
    for (auto* pc : player->getComponents<eng::Collider>())
      for (auto* c : p->getComponentsInChildren<eng::Collider>(true))
        eng::Physics::ignoreCollision(*pc, *c, true);
  // With a force of 30, a hold of 0.5 and a minimum of 5, the throw gets 30 * 0.5 + 5 = 20.
  projectileForceAmt =
      pullProjectileForce ? projectileForce * fireHoldMult + minimumProjForce : projectileForce;
  if (auto* arrow = p->getComponent<ArrowObject>()) launchArrow(*arrow);
  if (auto* rb = p->getComponent<eng::Rigidbody>()) {
    // A pooled body can still hold the motion of its last flight, which would add to the new
    // impulse.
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

// Stance, zoom and fire mode set the spread, and the length of the burst then widens it. A
// shotSpread of 0.06, zoomed in selectable semi-automatic mode, becomes 0.06 / 5 = 0.012, and
// crouching makes it 0.009.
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
  if (kick.useRecoilIncrease) {
    if (bulletsJustFired <= kick.shotsBeforeRecoil)
      r = 1.2f;
    else
      r = std::pow(static_cast<float>(bulletsJustFired + 1 - kick.shotsBeforeRecoil), weapon_rules::kRecoilGrowth) / kick.aimDirRecoilIncrease;
  }
  float u1 = eng::Random::value(), u2 = eng::Random::value();
  // Each offset runs evenly from minus to plus the spread against a forward length of 1, so shots
  // fill a square. A spread of 0.1 strays at most about 5.7 degrees to a side.
  eng::Vec3 local{r * shotSpreadAmt * (1 - 2 * u1), r * shotSpreadAmt * (1 - 2 * u2), 1};
  // Shots follow the camera, not the swaying model.
  eng::Transform* cam = cameraTransform();
  eng::Vec3 d = cam ? cam->transformDirection(local) : transform().transformDirection(local);
  return glm::normalize(d);
}

void WeaponBehavior::HitObject(const eng::RaycastHit& hit, const eng::Vec3& directionArg, bool isSecondCast) {
  if (!hit.collider) return;
  eng::Object& o = hit.collider->gameObject();
  // At a fixed step of 0.02 seconds the divisor is 2, so half of force is applied. Kinematic and
  // weightless bodies are left alone.
  if (eng::Rigidbody* rb = hit.rigidbody; rb && rb->useGravity() && !rb->isKinematic())
    rb->addForceAtPosition(directionArg * (force / (eng::Time::fixedDeltaTime() * 100.0f)), hit.point);
  damageAmt = melee.meleeActive ? melee.offhandMeleeDamage : static_cast<float>(damage);
  eng::Transform* cam = cameraTransform();
  eng::Vec3 camPos = cam ? cam->position() : transform().position();
  // Read before any damage is handed out, because a rise in this counter is how the kill is
  // noticed further down.
  const int killsBefore = PlayerPref::KillEnemy;
  auto hitTime = [this] {
    ++damagesDealt_;
    if (FPSPlayer* p = FPSPlayerComponent.get()) p->UpdateHitTime();
  };
  // Who a shot reaches, by the layer it strikes; each hit that counts is timed for the reticle.
  const WeaponHit h{damageAmt, directionArg, camPos, &transform(), true, false, nullptr, 0};
  auto hand = [&h](eng::Object& target, const char* receiver, const char* operation) {
    return WeaponHitReceiver::deliver(target, receiver, operation, h);
  };
  switch (o.layer()) {
    case layers::Characters:
      // These receivers are not alternatives: each one is tried, and one bullet can count as
      // several hits. The last two are handed the hit without being timed.
      if (hand(o, "CharacterDamage", "ApplyDamage")) hitTime();
      if (hand(o, "LocationDamage", "ApplyDamage")) hitTime();
      if (eng::Object* hostage = WeaponHitReceiver::nearestWith(o, "Hostage"))
        if (hand(*hostage, "Hostage", "Die")) hitTime();
      if (hand(o, "AI_For_Zombie", "ApplyDemange")) hitTime();
      hand(o, "HeadShoot", "HeadShotf");
      hand(o, "ComputerDestroy", "FireAtComputer");
      break;
    case layers::Bomber:
      if (hand(o, "Suicide", "Attack")) hitTime();
      break;
    case layers::HostageDummy:
      eng::Log::info("Die Hostage");
      break;
    case layers::Default:
      if (hand(o, "AppleFall", "ApplyDamage")) hitTime();
      // Here the first receiver that takes the hit ends the search, so it is counted once.
      if (hand(o, "BreakableObject", "ApplyDamage") || hand(o, "ExplosiveObject", "ApplyDamage") ||
          hand(o, "MineExplosion", "ApplyDamage"))
        hitTime();
      break;
    case layers::Breakable:
      if (hand(o, "BreakableObject", "ApplyDamage")) hitTime();
      break;
    default:
      break;
  }
  // A hit that killed adds its length, in whole metres, to the lifetime shooting distance.
  if (PlayerPref::KillEnemy > killsBefore)
    keys::addToCounter(keys::TotalDistanceShot, static_cast<int>(std::lround(hit.distance)));
  // The ray under water stops here: it has pushed and damaged, but the first hit already showed
  // the splash.
  if (isSecondCast) return;
  WeaponEffects* fx = WeaponEffectsComponent.get();
  if (!fx) return;
  bool meleeShot = isMelee();
  if (o.compareTag("Flesh")) {
    ++hitCount;
    // FireOneShot resets hitCount for each shot, so this caps the flesh bursts of one shot with
    // many pellets, not those of a whole fight. The damage above is not capped.
    if (hitCount <= weapon_rules::kFleshEffectsPerShot) {
      eng::Vec3 back = cam ? cam->forward() : directionArg;
      // Drawn back toward the camera so the burst is not buried in the body.
      fx->ImpactEffects(hit.collider, hit.point - back * fx->fleshPullBack, false, meleeShot, hit.normal);
    }
  } else {
    fx->ImpactEffects(hit.collider, hit.point, false, meleeShot, hit.normal);
    // Triggers still show particles and sound, but a mark on one would hang in the air.
    if (!hit.collider->isTrigger()) fx->BulletMarks(hit, meleeShot);
  }
}
