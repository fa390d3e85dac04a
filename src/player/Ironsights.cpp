/*
 * Turns the player's aiming, sprinting, crouching and switching state into a weapon pose and a
 * field of view each frame. update takes one Inputs snapshot and passes it to stepPose and then
 * stepFov, and both ask aimingPoseHolds whether the sights are up. stepPose runs first because it
 * refreshes gunAnimTime, which that test reads, so both steps reach the same answer. Pose,
 * push-back and field of view each glide toward a target with smoothDamp, whose velocities stay in
 * members from frame to frame.
 */
#include "player/Ironsights.h"

#include <algorithm>
#include <cmath>

#include "player/FPSRigidBodyWalker.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/PlayerWeapons.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(Ironsights)

void Ironsights::describe(eng::ClassBuilder<Ironsights>& c) {
  c.field("WeapCameraObj", &Ironsights::WeapCameraObj,
          "the camera that draws the weapon (else \"Weapon Camera\")");
  c.field("CameraObj", &Ironsights::CameraObj, "the main camera (else \"Main Camera\")");
  c.field("defaultFov", &Ironsights::defaultFov, "field of view not aiming").unit("degrees").range(1, 179);
  c.field("sprintFov", &Ironsights::sprintFov, "field of view while sprinting").unit("degrees").range(1, 179);
  c.field("weaponCamFovDiff", &Ironsights::weaponCamFovDiff, "weapon camera = main camera minus this")
      .unit("degrees");
  c.field("zoomFovSmooth", &Ironsights::zoomFovSmooth, "field-of-view smoothing while aiming").unit("s");
  c.field("hipFovSmooth", &Ironsights::hipFovSmooth, "field-of-view smoothing otherwise").unit("s");
  c.field("zoomMode", &Ironsights::zoomMode, "hold, toggle or both");
  c.field("zoomSensitivity", &Ironsights::zoomSensitivity,
          "look sensitivity factor while aiming (kept for content; not read)");
  c.field("sightsUpSnd", &Ironsights::sightsUpSnd, "audio library clip when aiming starts");
  c.field("sightsDownSnd", &Ironsights::sightsDownSnd, "audio library clip when aiming ends");
  c.field("posSmoothZoom", &Ironsights::posSmoothZoom, "weapon pose smoothing while aiming").unit("s");
  c.field("posSmoothHip", &Ironsights::posSmoothHip, "weapon pose smoothing otherwise").unit("s");
  c.field("walkBobAmount", &Ironsights::walkBobAmount, "weapon bob walking").unit("m");
  c.field("walkBobSpeed", &Ironsights::walkBobSpeed, "weapon bob rate walking").unit("rad/s");
  c.field("sprintBobAmount", &Ironsights::sprintBobAmount, "weapon bob sprinting").unit("m");
  c.field("sprintBobSpeed", &Ironsights::sprintBobSpeed, "weapon bob rate sprinting").unit("rad/s");
  c.field("kickBackTime", &Ironsights::kickBackTime, "recoil push-back after a shot lasts this long")
      .unit("s");
  c.field("switchLowerDepth", &Ironsights::switchLowerDepth, "drop of the weapon per unit of switchMove")
      .unit("m");
  c.order(10);  // after the weapon has decided this frame's shots
}

void Ironsights::awake() {
  eng::World& w = eng::World::instance();
  playerObj = &gameObject();
  FPSPlayerComponent = getComponent<FPSPlayer>();
  FPSWalker = getComponent<FPSRigidBodyWalker>();
  InputComponent = getComponent<InputControl>();
  if (!CameraObj) CameraObj = w.find("Main Camera");
  if (!WeapCameraObj) WeapCameraObj = w.find("Weapon Camera");
  if (eng::Object* c = CameraObj.get()) {
    mainCam_ = c->getComponent<eng::Camera>();
    // The weapon object is taken from the camera's CameraControl and leads on to the inventory
    // below. If neither step finds anything, gatherInputs falls back to its defaults for the
    // weapon and switch time.
    if (auto* cc = c->getComponent<CameraControl>()) weaponObj = cc->weaponObj;
  }
  if (eng::Object* c = WeapCameraObj.get()) weapCam_ = c->getComponent<eng::Camera>();
  if (eng::Object* h = weaponObj.get()) PlayerWeaponsComponent = h->getComponent<PlayerWeapons>();
  // Current and target values start equal, so the first frame has no distance to glide unless the
  // player is already sprinting or aiming.
  newFov = nextFov = defaultFov;
  if (eng::Camera* c = mainCam_.get()) c->fieldOfView = defaultFov;
  if (eng::Camera* c = weapCam_.get()) c->fieldOfView = defaultFov - weaponCamFovDiff;
}

// A missing component leaves the defaults of Inputs in place: not zoomed, 100 hit points, weapon
// 1, not moving, and a last switch 16 s before time zero.
Ironsights::Inputs Ironsights::gatherInputs() const {
  Inputs in;
  in.now = eng::Time::time();
  if (FPSPlayer* p = FPSPlayerComponent.get()) {
    in.zoomed = p->zoomed;
    in.hitPoints = p->hitPoints;
  }
  if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) {
    in.switchTime = pw->switchTime;
    in.currentWeapon = pw->currentWeapon;
  }
  if (FPSRigidBodyWalker* w = FPSWalker.get()) {
    InputControl* ic = InputComponent.get();
    // With forwardSprintOnly set, a forward value above zero from either the input component or
    // the walker is enough. Without an input component the forward test passes.
    bool forward = !w->forwardSprintOnly || (ic ? ic->moveY > 0 || w->inputY > 0 : true);
    in.sprinting = w->sprintActive && w->moving && w->grounded && w->fallingDistance < 0.75f && !w->jumping &&
                   !w->prone && forward;
    in.crouched = w->crouched;
    in.moving = w->moving;
  }
  return in;
}

bool Ironsights::aimingPoseHolds(const Inputs& in) const {
  WeaponBehavior* wb = WeaponBehaviorComponent.get();
  bool backstab = FPSPlayerComponent && FPSPlayerComponent->canBackstab && wb && !wb->shooting;
  // A possible backstab raises the pose without the aim button, but only while the weapon in hand
  // is not shooting.
  if (!(in.zoomed || backstab)) return false;
  // gunAnimTime is the sprint clip's progress from 0 to 1, so the sights wait until the weapon has
  // mostly left the sprint pose: 0.34 passes, 0.35 does not.
  if (in.hitPoints <= 1 || reloading || gunAnimTime >= 0.35f || in.currentWeapon == 0) return false;
  if (wb) {
    // After a switch at 10.0 with a readyTime of 0.5, aiming is refused up to and including 10.5.
    if (in.now - in.switchTime <= wb->readyTime) return false;
    // A weapon whose zoom is a block, and which cannot shoot from it, gives up the pose for one
    // fireRate after each shot starts.
    if (wb->zoom.zoomIsBlock && !wb->zoom.shootFromBlock && in.now - wb->shootStartTime < wb->fireRate) return false;
    if (in.now < wb->reloadLastStartTime + wb->reloadLastTime) return false;
  }
  return true;
}

float Ironsights::fovTarget(const Inputs& in) const {
  if (aimingPoseHolds(in)) {
    WeaponBehavior* wb = WeaponBehaviorComponent.get();
    // This test comes before dzAiming, so the sniper uses the player's own setting in both aiming
    // modes. The fixed 53 and 55 below serve when no weapon is set, since aimingPoseHolds skips
    // its weapon tests then.
    if (PlayerPref::CurrentWeaponName == "Sniper") return static_cast<float>(PlayerPref::Fov);
    if (dzAiming) return wb ? wb->zoom.zoomFOVDz : 53.0f;
    return wb ? wb->zoom.zoomFOV : 55.0f;
  }
  return in.sprinting ? sprintFov : defaultFov;
}

void Ironsights::stepFov(const Inputs& in, float dt) {
  bool aiming = aimingPoseHolds(in);
  nextFov = fovTarget(in);
  FovSmoothSpeed = aiming ? zoomFovSmooth : hipFovSmooth;
  // dampFOV carries the speed over, so a target that changes halfway through a glide bends the
  // motion instead of making it jump.
  newFov = eng::math::smoothDamp(newFov, nextFov, dampFOV, FovSmoothSpeed, dt);
  if (eng::Camera* c = mainCam_.get()) c->fieldOfView = newFov;
  if (eng::Camera* c = weapCam_.get()) c->fieldOfView = newFov - weaponCamFovDiff;
}

void Ironsights::playSights(const std::string& clip) {
  WeaponBehavior* wb = WeaponBehaviorComponent.get();
  if (!wb || wb->unarmed || wb->melee.meleeSwingDelay > 0 || clip.empty() || !PlayerPref::IsSoundOn) return;
  // Counts requests that pass the tests above, even if the weapon object has no second audio
  // source or the clip is not found.
  ++sightsSounds_;
  if (eng::Object* h = weaponObj.get()) {
    auto sources = h->getComponents<eng::AudioSource>();
    // The sights use the second audio source on the weapon object; with fewer than two nothing is
    // heard.
    if (sources.size() > 1)
      if (auto c = eng::AudioLibrary::get(clip)) {
        // Pitch follows the time scale, so at half speed the sound plays at half pitch.
        sources[1]->pitch = eng::Time::timeScale();
        sources[1]->playOneShot(c, 1);
      }
  }
}

void Ironsights::stepPose(const Inputs& in, float dt) {
  WeaponBehavior* wb = WeaponBehaviorComponent.get();
  eng::Object* g = gun.get();
  if (!wb || !g) return;
  if (eng::Animation* a = wb->WeaponAnimationComponent.get()) {
    // A stopped or backward-playing sprint clip counts as 0 and does not hold up aiming. If the
    // clip has no state, gunAnimTime keeps its last value.
    const char* clip = wb->PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
    if (auto* s = a->state(clip))
      gunAnimTime = s->enabled && s->speed > 0 ? std::clamp(s->normalizedTime(), 0.0f, 1.0f) : 0;
  }
  bool aiming = aimingPoseHolds(in);
  // The three moves add up before scaling: a sum of -0.4 with a depth of 0.5 puts the weapon 0.2 m
  // lower.
  float lower = (switchMove + climbMove + jumpmove) * switchLowerDepth;
  eng::Vec3 target;
  if (aiming) {
    if (!zoomInit) bobPhase_ = 0;
    zoomInit = true;
    target = wb->weaponZoomPosition;
    // The sound belongs to the frame in which aiming begins, not to the frames that follow, hence
    // the test against the previous frame.
    if (!wasAiming_) {
      playSights(sightsUpSnd);
      zoomSfxState = false;
    }
  } else {
    zoomInit = false;
    target = wb->weaponUnzoomPosition;
    if (in.crouched) target.y = wb->weaponCrouchYPosition;
    if (wasAiming_ || !zoomSfxState) {
      if (wasAiming_) playSights(sightsDownSnd);
      zoomSfxState = true;
    }
    // The sprint position replaces the whole target, including the crouch height set just above.
    if (in.sprinting || wb->sprintAnimState) target = wb->weaponSprintPosition;
    // A light bob while walking; visual only, the aim follows the camera.
    float amt = in.sprinting ? sprintBobAmount : walkBobAmount;
    float speed = in.sprinting ? sprintBobSpeed : walkBobSpeed;
    if (in.moving)
      bobPhase_ += speed * dt;
    else
      bobPhase_ = 0;
    // Half the phase drives both axes: phase 0 gives (amt, 0) and phase pi gives (0, -amt). The
    // absolute value makes the weapon dip twice for each full sway from side to side.
    target +=
        eng::Vec3(std::cos(bobPhase_ * 0.5f) * amt, std::fabs(std::sin(bobPhase_ * 0.5f)) * amt * -1.0f, 0);
  }
  target.y += lower;
  // Recoil push-back; throw weapons draw back with the hold.
  bool recent = in.now - wb->shootStartTime < kickBackTime;
  zPosRecNext =
      recent ? (aiming ? wb->kick.kickBackAmtZoom : wb->kick.kickBackAmtUnzoom) : -wb->pullBackAmt * wb->fireHoldMult;
  // This fast 0.05 s glide softens the step between push-back and rest before the slower pose
  // smoothing below is applied to the sum.
  zPosRec = eng::math::smoothDamp(zPosRec, zPosRecNext, recZDamp, 0.05f, dt);
  target.z += zPosRec;
  newPos = eng::math::smoothDamp(newPos, target, dampVel, aiming ? posSmoothZoom : posSmoothHip, dt);
  g->transform().setLocalPosition(newPos);
  bool sprintPose = !aiming && (in.sprinting || wb->sprintAnimState);
  // Outside the sprint pose the model turns back to no rotation at all, whatever rotation it had
  // before.
  eng::Quat want = sprintPose ? eng::math::euler(wb->weaponSprintRotation) : eng::Quat(1, 0, 0, 0);
  // At 0.016 s a frame covers 16% of the remaining turn. The cap matters on slow frames: 0.2 s
  // would give 2 and swing past the target.
  g->transform().setLocalRotation(
      eng::math::slerp(g->transform().localRotation(), want, std::min(1.0f, dt * 10.0f)));
  // Stored last, because the sound tests above need the previous frame's value.
  wasAiming_ = aiming;
}

void Ironsights::update() {
  float dt = eng::Time::deltaTime();
  // A paused frame has no time to advance, so pose, field of view and sounds stay as they are.
  if (dt <= 0) return;
  // Fills the weapon in only while none is set; a weapon already set here is left alone.
  if (PlayerWeapons* pw = PlayerWeaponsComponent.get(); pw && !WeaponBehaviorComponent)
    WeaponBehaviorComponent = pw->current();
  Inputs in = gatherInputs();
  stepPose(in, dt);
  stepFov(in, dt);
}
