/*
 * Fires a character's gun as a ray and hands the damage to what it strikes first. Fire is the
 * gate: it refuses while reloading or within fireRate of the last shot, otherwise runs
 * FireOneShot, which takes an aim point from the AI, casts the ray, passes the nearest foreign hit
 * to deliver and plays the sound. Fire also clears doneShooting, which lets update repeat the call
 * until the burst count is reached or the target is lost. lateUpdate shows the flash from
 * shootStartTime and mFlashState, both set by a shot.
 */
#include "enemies/NPCAttack.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "enemies/AI.h"
#include "enemies/AI_For_Zombie.h"
#include "enemies/CharacterDamage.h"
#include "enemies/LocationDamage.h"
#include "mission/GameLayers.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"
#include "player/FPSRigidBodyWalker.h"
#include "player/LeanColliderDamage.h"
#include "player/WeaponEffects.h"
#include "player/WeaponHitReceiver.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(NPCAttack)

void NPCAttack::describe(eng::ClassBuilder<NPCAttack>& c) {
  c.field("inaccuracy", &NPCAttack::inaccuracy, "random spread per axis at the aim point").unit("m");
  c.field("fireRate", &NPCAttack::fireRate, "time between shots").unit("s");
  c.field("burstShots", &NPCAttack::burstShots, "shots of a burst after the first");
  c.field("randomShots", &NPCAttack::randomShots, "up to this many extra shots per burst, at random");
  c.field("force", &NPCAttack::force, "push on a struck rigid body");
  c.field("damage", &NPCAttack::damage, "damage per shot (up to half a point more)").unit("hit points");
  c.field("isMeleeAttack", &NPCAttack::isMeleeAttack, "its hits count as melee blows");
  c.field("muzzleFlash", &NPCAttack::muzzleFlash, "renderer of the muzzle flash");
  c.field("firesnd", &NPCAttack::firesnd, "shot sound, a clip of the audio library");
  c.field("fireFxRandPitch", &NPCAttack::fireFxRandPitch, "lowest random pitch of the shot sound");
  c.field("aSource", &NPCAttack::aSource, "source of the shot sound; the character's first when empty");
  c.field("exactAimDistance", &NPCAttack::exactAimDistance, "closer shots go exactly to the aim point")
      .unit("m");
  c.field("tracerOffset", &NPCAttack::tracerOffset, "distance along the shot where the tracer starts")
      .unit("m");
  c.field("flashShare", &NPCAttack::flashShare, "share of fireRate the muzzle flash shows").range(0, 1);
  c.field("shotVolume", &NPCAttack::shotVolume, "shot sound volume").range(0, 1);
  c.op("Fire", &NPCAttack::Fire);
}

void NPCAttack::onEnable() {
  myTransform = &gameObject();
  if (eng::MeshRenderer* m = muzzleFlash.get()) {
    muzzleFlashTransform = &m->gameObject();
    m->setEnabled(false);
  }
  AIComponent = getComponent<AI>();
  if (eng::Camera* cam = eng::Camera::main())
    if (auto* control = cam->gameObject().getComponent<CameraControl>(); control && control->weaponObj)
      WeaponEffectsComponent = control->weaponObj->getComponent<WeaponEffects>();
  // The weapon object reached through the main camera is preferred; this world search is the
  // fallback when a link of that chain is missing.
  if (!WeaponEffectsComponent) WeaponEffectsComponent = eng::World::instance().findObjectOfType<WeaponEffects>();
  playerObj = eng::World::instance().find("FPS Player");
  if (eng::Object* p = playerObj.get()) FPSWalker = p->getComponent<FPSRigidBodyWalker>();
  if (!aSource) aSource = getComponent<eng::AudioSource>();
  // Puts the last shot far enough back that none seems recent: with fireRate 0.097 it is -0.194,
  // so even at time 0 the pause has passed and the flash stays off.
  shootStartTime = -2.0f * fireRate;
}

bool NPCAttack::targetValid() const {
  AI* ai = AIComponent.get();
  return ai && ai->target && (ai->targetIsPlayer() || ai->hasLiveTargetAI());
}

void NPCAttack::Fire() {
  const float now = eng::Time::time();
  if (reloading) {
    shooting = false;
    return;
  }
  if (shooting) {
    // This call only reopens the gate and returns; the shot comes with a later call, or from
    // update, which clears the flag before it calls Fire.
    if (now - shootStartTime >= fireRate) shooting = false;
    return;
  }
  FireOneShot();
  shootStartTime = now;
  shooting = true;
  doneShooting = false;
}

void NPCAttack::update() {
  const float now = eng::Time::time();
  if (shooting && now - shootStartTime >= fireRate) shooting = false;
  // With burstShots 3 and no random extra, a shot from outside makes shotsFired 1, update adds the
  // second and third, and 3 >= 3 then ends the burst. Losing the target ends it early; either way
  // the count starts at 0 for the next one.
  if (doneShooting || shotsFired >= burstShots + randShotsAmt || !targetValid()) {
    doneShooting = true;
    shotsFired = 0;
    randBurstState = false;
    return;
  }
  // Drawn once per burst; a new draw each frame would move the end of the burst while it runs.
  if (!randBurstState) {
    randShotsAmt = randomShots > 0 ? eng::Random::Range(0, randomShots) : 0;
    randBurstState = true;
  }
  Fire();
}

void NPCAttack::lateUpdate() {
  eng::MeshRenderer* flash = muzzleFlash.get();
  if (!flash) return;
  // With the defaults the flash shows for 0.097 * 0.33, about 0.032 s. mFlashState makes the
  // renderer switch on once per shot.
  const bool show = eng::Time::time() - shootStartTime < fireRate * flashShare;
  if (show && mFlashState) {
    flash->setEnabled(true);
    mFlashState = false;
  } else if (!show) {
    flash->setEnabled(false);
  }
}

eng::Vec3 NPCAttack::aimPoint() {
  AI* ai = AIComponent.get();
  eng::Vec3 aim = ai->lastVisibleTargetPosition;
  if (glm::distance(transform().position(), aim) < exactAimDistance) return aim;
  aim += eng::Vec3(eng::Random::Range(-inaccuracy, inaccuracy), eng::Random::Range(-inaccuracy, inaccuracy),
                   eng::Random::Range(-inaccuracy, inaccuracy));
  FPSRigidBodyWalker* w = FPSWalker.get();
  // Only a standing player gets the eye height added; without a walker to ask, the player counts
  // as standing.
  if (!ai->TargetAIComponent && ai->targetIsPlayer() && !(w && (w->crouched || w->prone)) && ai->target)
    aim += ai->target->transform().up() * ai->targetEyeHeight;
  return aim;
}

bool NPCAttack::isOwn(const eng::Collider* c) const {
  return c && c->gameObject().transform().isChildOf(transform());
}

void NPCAttack::FireOneShot() {
  AI* ai = AIComponent.get();
  if (!ai) return;
  const eng::Vec3 aim = aimPoint();
  lastAimPoint = aim;
  rayOrigin = transform().position() + ai->upVec * ai->eyeHeight;
  const float len = glm::distance(rayOrigin, aim);
  // With origin and aim point practically the same there is no direction to normalise and the
  // division could hit zero, so the shot goes straight ahead.
  targetDir = len > 1e-4f ? (aim - rayOrigin) / len : transform().forward();
  WeaponEffects* fx = WeaponEffectsComponent.get();
  if (muzzleFlash && fx)
    fx->BulletTracers(targetDir, muzzleFlashTransform->transform().position(), tracerOffset, 0, false);

  // The bullet does not stop at the aim point: a spread that put the point short of the target's
  // surface must still reach what lies behind it.
  const float reach = std::max(len, ai->attackRangeAmt);
  hits = eng::Physics::raycastAll(rayOrigin, targetDir, reach, static_cast<eng::LayerMask>(ai->searchMask),
                                  eng::QueryTriggers::Ignore);
  // Unsorted from the query: the nearest collider that is not the shooter's own takes the shot.
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
  hitObject = false;
  bool silent = false;  // a hit on a layer that takes no damage makes no shot sound
  for (const eng::RaycastHit& h : hits) {
    if (isOwn(h.collider)) continue;
    hitObject = true;
    // With force 20 and a physics step of 0.02 s this gives 20 / 2 = 10 along the shot; kinematic
    // bodies are left out.
    if (eng::Rigidbody* rb = h.rigidbody; rb && !rb->isKinematic())
      rb->addForceAtPosition(force * targetDir / (eng::Time::fixedDeltaTime() * 100.0f), h.point);
    const int layer = h.collider->gameObject().layer();
    if (layer != layers::PlayerLean && layer != layers::Player && fx) fx->ImpactEffects(h.collider, h.point, true, isMeleeAttack, h.normal);
    // Only the nearest foreign hit can silence the shot; a ray that strikes nothing still sounds.
    silent = !deliver(h);
    break;
  }
  eng::AudioSource* src = aSource.get();
  if (src && !firesnd.empty() && !silent) {
    src->pitch = eng::Random::Range(fireFxRandPitch, 1.0f);
    // The scale makes up for the source's own volume: 0.8 / 0.5 = 1.6 at volume 0.5. The test
    // above 0 also keeps the division from hitting zero.
    if (src->volume > 0 && PlayerPref::IsSoundOn)
      src->playOneShot(eng::AudioLibrary::get(firesnd), shotVolume / src->volume);
  }
  // Counted even when silent, so that a burst against such a surface still ends.
  ++shotsFired;
  ++shotsTaken;
  mFlashState = true;
  // update and lateUpdate have to run for the burst and the flash to finish, even if the shot came
  // while the component was off.
  setEnabled(true);
}

// The result tells whether the layer is one that takes damage, not whether a receiver was found: a
// Default wall without one still returns true and the shot is heard.
bool NPCAttack::deliver(const eng::RaycastHit& h) {
  eng::Object& obj = h.collider->gameObject();
  const int layer = obj.layer();
  damageAmt = eng::Random::Range(damage, damage + 0.5f);
  const eng::Vec3 me = transform().position();
  if (layer == layers::Characters) {
    if (auto* cd = obj.getComponent<CharacterDamage>())
      cd->ApplyDamage(damageAmt, eng::Vec3(0), me, &transform(), false, false, nullptr, 0);
    if (auto* ld = obj.getComponent<LocationDamage>())
      ld->ApplyDamage(damageAmt, eng::Vec3(0), me, &transform(), false, false);
    // Zombies in the line of fire take the bullet too (their kill counts for the mission).
    if (auto* z = obj.getComponentInParent<AI_For_Zombie>()) z->ApplyDemange(damageAmt);
  } else if (layer == layers::Player || layer == layers::PlayerLean) {
    if (auto* p = obj.getComponent<FPSPlayer>()) p->ApplyDamage(damageAmt, &transform(), isMeleeAttack);
    if (auto* lean = obj.getComponent<LeanColliderDamage>()) lean->ApplyDamage(damageAmt);
  } else if (layer == layers::Default) {
    const WeaponHit hit{damageAmt, eng::Vec3(0), me, &transform(), false, false, nullptr, 0};
    WeaponHitReceiver::deliver(obj, "AppleFall", "ApplyDamage", hit);
    // AppleFall is offered the hit on its own; of these three, the first that accepts it ends the
    // search.
    for (const char* receiver : {"BreakableObject", "ExplosiveObject", "MineExplosion"})
      if (WeaponHitReceiver::deliver(obj, receiver, "ApplyDamage", hit)) break;
  } else {
    return false;
  }
  return true;
}
