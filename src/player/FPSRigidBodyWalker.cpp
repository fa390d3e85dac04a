#include "player/FPSRigidBodyWalker.h"

#include <algorithm>
#include <cmath>

#include "player/Footsteps.h"
#include "player/PlayerCarrier.h"
#include "platform/anim/Animation.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/LadderZone.h"
#include "player/SmoothMouseLook.h"
#include "player/WaterZone.h"

TORVANE_REGISTER_COMPONENT(FPSRigidBodyWalker)

namespace {
// The walker's fixed rules (its tuning is the fields, set by the player template).
constexpr float kReferenceHeight = 2.24f;   // metres: the standing height the rig is made for
constexpr float kStickDeadZone = 0.15f;     // input below this is no movement
constexpr float kLandFxAirSeconds = 0.2f;   // airborne at least this long before a landing sounds
constexpr float kLandSettleSeconds = 0.1f;  // after a jump, grounded this long counts as landed
constexpr float kHardLanding = 2.0f;        // metres of fall that make a landing sound and camera dip
constexpr float kSprintSideDeadZone = 0.4f; // a forward-only sprint ignores smaller side input
constexpr float kProneLookUpLimit = 25.0f;  // degrees: prone and looking higher, the body holds still
constexpr float kWallCastRadius = 0.45f;    // of the check radius: the cast for a wall ahead
constexpr float kWallAirGrace = 0.5f;       // seconds after leaving the ground a wall still stops input
constexpr float kSprintCancelInput = 0.1f;  // forward input at or below this ends a forward-only sprint
constexpr float kRunAcceleration = 12.0f, kWalkAcceleration = 16.0f;  // m/s per second
constexpr float kSpeedSnap = 0.1f;          // m/s: closer than this the speed takes the target at once
constexpr float kSettleSeconds = 0.5f;      // after a level loads, stance and lean wait this long
constexpr float kStanceRate = 4.0f;         // metres per second of capsule change (at reference height)
constexpr float kStandUpRate = 0.9f;        // standing up goes this much slower than crouching
constexpr float kProneHeightDivisor = 1.15f;  // prone capsule = crouching height / this
constexpr float kLeanCastRadius = 0.8f;     // of the check radius: the cast for room at the side
constexpr float kLeanSmoothSeconds = 0.1f;
constexpr float kLeanColliderOn = 0.1f;     // metres of lean that put the leaning collider out
constexpr float kLeanColliderCrouched = 0.75f, kLeanColliderStanding = 1.5f;  // metres
constexpr float kLeanColliderDrop = 0.4f;   // metres below the camera's rest height
constexpr float kPushInput = 0.1f;          // forward input above this climbs and dives
constexpr float kPitchForFullSpeed = 48.0f; // degrees of look for the full climb or dive speed
constexpr float kDiagonalInput = 0.5f;      // both axes above this: diagonal, scaled down
constexpr float kAirControlSeconds = 0.45f; // seconds after leaving the ground the body still steers
constexpr float kLadderControlSpeed = 0.75f;  // of climbSpeed, with the jump or crouch control
constexpr float kSwimUpSpeed = 3.0f, kSinkSpeed = 0.2f;  // m/s
constexpr float kSwimVerticalAcceleration = 4.0f;        // m/s per second
constexpr float kPlatformContactDegrees = 70.0f;  // a platform carries a contact this close to up
}  // namespace

void FPSRigidBodyWalker::describe(eng::ClassBuilder<FPSRigidBodyWalker>& c) {
  c.field("walkSpeed", &FPSRigidBodyWalker::walkSpeed, "walking speed").unit("m/s");
  c.field("sprintSpeed", &FPSRigidBodyWalker::sprintSpeed, "sprinting speed").unit("m/s");
  c.field("swimSpeed", &FPSRigidBodyWalker::swimSpeed, "swimming speed").unit("m/s");
  c.field("climbSpeed", &FPSRigidBodyWalker::climbSpeed, "ladder climbing speed").unit("m/s");
  c.field("jumpSpeed", &FPSRigidBodyWalker::jumpSpeed,
          "jump strength (adjusted for the capsule height when created)")
      .unit("m/s");
  c.field("InputLerpSpeed", &FPSRigidBodyWalker::InputLerpSpeed, "input smoothing rate on land").unit("/s");
  c.field("diagonalStrafeAmt", &FPSRigidBodyWalker::diagonalStrafeAmt, "speed factor moving diagonally");
  c.field("backwardSpeedPercentage", &FPSRigidBodyWalker::backwardSpeedPercentage,
          "speed factor moving backward");
  c.field("crouchSpeedPercentage", &FPSRigidBodyWalker::crouchSpeedPercentage, "speed factor crouched");
  c.field("proneSpeedPercentage", &FPSRigidBodyWalker::proneSpeedPercentage, "speed factor prone");
  c.field("strafeSpeedPercentage", &FPSRigidBodyWalker::strafeSpeedPercentage, "speed factor strafing");
  c.field("zoomSpeedPercentage", &FPSRigidBodyWalker::zoomSpeedPercentage, "speed factor aiming");
  c.field("allowSprinting", &FPSRigidBodyWalker::allowSprinting, "sprinting is possible");
  c.field("sprintMode", &FPSRigidBodyWalker::sprintMode,
          "0 held, 1 tap toggles, 2 tap toggles and a long hold sprints while held")
      .range(0, 2);
  c.field("limitedSprint", &FPSRigidBodyWalker::limitedSprint, "sprint uses stamina");
  c.field("sprintRegenWait", &FPSRigidBodyWalker::sprintRegenWait,
          "exhausted stamina refills only after sprintRegenTime");
  c.field("sprintRegenTime", &FPSRigidBodyWalker::sprintRegenTime,
          "delay after sprinting stops before exhausted stamina refills")
      .unit("s");
  c.field("staminaForSprint", &FPSRigidBodyWalker::staminaForSprint, "sprint a full stamina lasts").unit("s");
  c.field("catchBreathSound", &FPSRigidBodyWalker::catchBreathSound,
          "play the catch-breath clip when stamina runs out");
  c.field("forwardSprintOnly", &FPSRigidBodyWalker::forwardSprintOnly, "sprint only while moving forward");
  c.field("sprintReload", &FPSRigidBodyWalker::sprintReload, "reloading does not cancel sprint");
  c.field("jumpCancelsSprint", &FPSRigidBodyWalker::jumpCancelsSprint, "a jump ends the sprint");
  c.field("allowProne", &FPSRigidBodyWalker::allowProne, "lying prone is possible");
  c.field("allowJumping", &FPSRigidBodyWalker::allowJumping, "jumping is possible");
  c.field("allowCrouch", &FPSRigidBodyWalker::allowCrouch, "crouching is possible");
  c.field("allowLeaning", &FPSRigidBodyWalker::allowLeaning, "leaning is possible");
  c.field("leanDistance", &FPSRigidBodyWalker::leanDistance, "sideways reach of a full lean").unit("m");
  c.field("standLeanAmt", &FPSRigidBodyWalker::standLeanAmt, "lean factor standing");
  c.field("crouchLeanAmt", &FPSRigidBodyWalker::crouchLeanAmt, "lean factor crouched");
  c.field("leanObj", &FPSRigidBodyWalker::leanObj, "the lean object (its capsule is the lean collider)");
  c.field("lowerGunForClimb", &FPSRigidBodyWalker::lowerGunForClimb, "lower the weapon on a ladder");
  c.field("lowerGunForSwim", &FPSRigidBodyWalker::lowerGunForSwim, "lower the weapon while swimming");
  c.field("lowerGunForHold", &FPSRigidBodyWalker::lowerGunForHold,
          "lower the weapon while holding an object");
  c.field("holdBreathDuration", &FPSRigidBodyWalker::holdBreathDuration,
          "time under water before drowning damage")
      .unit("s");
  c.field("drownDamage", &FPSRigidBodyWalker::drownDamage, "damage per drowning hit").unit("hit points");
  c.field("drownDamageInterval", &FPSRigidBodyWalker::drownDamageInterval, "time between drowning hits")
      .unit("s");
  c.field("slopeLimit", &FPSRigidBodyWalker::slopeLimit, "steepest slope walked up").unit("degrees");
  c.field("lowerMoveFriction", &FPSRigidBodyWalker::lowerMoveFriction,
          "lower the capsule's friction while moving");
  c.field("movingFriction", &FPSRigidBodyWalker::movingFriction,
          "capsule friction while moving (minimum combine)");
  c.field("standingFriction", &FPSRigidBodyWalker::standingFriction,
          "capsule friction standing still (maximum combine)");
  c.field("verticalSpeedLimit", &FPSRigidBodyWalker::verticalSpeedLimit, "largest upward speed").unit("m/s");
  c.field("antiBunnyHopFactor", &FPSRigidBodyWalker::antiBunnyHopFactor,
          "delay after landing before the next jump")
      .unit("s");
  c.field("fallDamageThreshold", &FPSRigidBodyWalker::fallDamageThreshold,
          "falls shorter than this do no damage")
      .unit("m");
  c.field("fallDamageMultiplier", &FPSRigidBodyWalker::fallDamageMultiplier, "hit points per metre fallen")
      .unit("hit points");
  c.field("standingCamHeight", &FPSRigidBodyWalker::standingCamHeight,
          "camera height above the body centre standing")
      .unit("m");
  c.field("crouchingCamHeight", &FPSRigidBodyWalker::crouchingCamHeight,
          "camera height above the body centre crouched")
      .unit("m");
  c.field("proneCamHeight", &FPSRigidBodyWalker::proneCamHeight, "camera height above the body centre prone")
      .unit("m");
  c.field("standingCapsuleheight", &FPSRigidBodyWalker::standingCapsuleheight, "capsule height standing")
      .unit("m");
  c.field("crouchingCapsuleHeight", &FPSRigidBodyWalker::crouchingCapsuleHeight, "capsule height crouched")
      .unit("m");
  c.field("eyeHeight", &FPSRigidBodyWalker::eyeHeight, "eye offset from the top of the capsule").unit("m");
  c.field("maxVelocityChange", &FPSRigidBodyWalker::maxVelocityChange,
          "largest horizontal speed change per physics step")
      .unit("m/s");
  c.field("landfx", &FPSRigidBodyWalker::landfx, "landing clip");
  c.field("clipMask", &FPSRigidBodyWalker::clipMask,
          "layers that block standing up, leaning and the ground checks");
  c.field("VisibleBody", &FPSRigidBodyWalker::VisibleBody,
          "the body model seen in the player's shadow and reflections");
  c.field("displayVisibleBody", &FPSRigidBodyWalker::displayVisibleBody, "show the body model");
  c.field("blockedForwardLerp", &FPSRigidBodyWalker::blockedForwardLerp,
          "forward smoothing rate while the way ahead is blocked")
      .unit("/s");
  c.field("swimInputLerp", &FPSRigidBodyWalker::swimInputLerp, "input smoothing rate while swimming")
      .unit("/s");
  c.op("CalculateFallingDamage", &FPSRigidBodyWalker::CalculateFallingDamage);
  c.order(-30);
}

float FPSRigidBodyWalker::capsuleHeight() const {
  return capsule_ ? capsule_->height() : standingCapsuleheight;
}
float FPSRigidBodyWalker::capsuleRadius() const {
  return capsule_ ? capsule_->radius() : 0.5f;
}

void FPSRigidBodyWalker::awake() {
  input_ = getComponent<InputControl>();
  player_ = getComponent<FPSPlayer>();
  footsteps_ = getComponent<Footsteps>();
  body_ = getComponent<eng::Rigidbody>();
  capsule_ = getComponent<eng::CapsuleCollider>();
  if (eng::Object* cam = eng::World::instance().find("Main Camera")) {
    camera_ = cam;
    cameraAnim_ = cam->getComponent<eng::Animation>();
    if (eng::Transform* rig = cam->transform().parent())
      look_ = rig->gameObject().getComponent<SmoothMouseLook>();
  }
  staminaForSprintAmt = staminaForSprint;
  moveSpeedMult = 1.0f;
  if (capsule_) capsule_->setHeight(standingCapsuleheight);
  targetHeight_ = standingCapsuleheight;
  playerHeightMod = standingCapsuleheight - kReferenceHeight;
  capsuleCheckRadius = 0.9f * capsuleRadius();
  capsuleCastHeight = 0.45f * standingCapsuleheight;
  rayCastHeight = 1.3f * standingCapsuleheight;
  float h = standingCapsuleheight;
  if (h > 0) jumpSpeed = jumpSpeed / (1 - playerHeightMod / h);
  switch (sprintMode) {
    case 0:
      sprintDelay = 0;
      break;
    case 1:
      sprintDelay = 999.0f;
      break;
    default:
      sprintDelay = 0.4f;
      break;
  }
  midPos = standingCamHeight;
  if (eng::Object* lo = leanObj.get()) {
    leanCol_ = lo->getComponent<eng::CapsuleCollider>();
    if (leanCol_) {
      leanCol_->setRadius(capsuleCheckRadius);
      leanCol_->setEnabled(false);
    }
  }
  if (eng::Object* vb = VisibleBody.get()) vb->setActive(displayVisibleBody);
  fallStartLevel = airPeak_ = transform().position().y;
}

void FPSRigidBodyWalker::onEnable() {
  if (eng::Rigidbody* rb = body_.get()) {
    rb->setFreezeRotation(true);
    rb->setUseGravity(true);
  }
}

float FPSRigidBodyWalker::cameraPitch() const {
  return look_ ? look_->inputY : 0.0f;
}

void FPSRigidBodyWalker::playCameraClip(const char* clip) {
  if (eng::Animation* a = cameraAnim_.get(); a && a->has(clip)) {
    a->rewind(clip);
    a->crossFade(clip, 0.35f);
  }
}

// ---- rules without physics ---------------------------------------------------------------------

float FPSRigidBodyWalker::fallDamageFor(float fallDistance) const {
  if (fallDistance <= fallDamageThreshold || fallDamageMultiplier <= 0) return 0;
  return fallDistance * fallDamageMultiplier;
}

void FPSRigidBodyWalker::CalculateFallingDamage(float fallDistance) {
  if (fallDamageMultiplier <= 0) return;
  lastFallDamage = fallDistance * fallDamageMultiplier;
  if (FPSPlayer* p = player_.get()) p->ApplyDamage(lastFallDamage, nullptr, false);
}

void FPSRigidBodyWalker::land(float landHeight, float now) {
  fallingDistance = std::max(0.0f, std::max(fallStartLevel, airPeak_) - landHeight);
  falling = false;
  landStartTime = now;
  if (!inWater) {
    if (fallingDistance > kHardLanding) {
      if (footsteps_) footsteps_->playLanding(landfx);
      playCameraClip("CameraLand");
    }
    if (fallingDistance > fallDamageThreshold) CalculateFallingDamage(fallingDistance);
  }
}

void FPSRigidBodyWalker::sprintControl(bool sprintHeld, float now, float timeScale) {
  if (sprintHeld && !sprintBtnState) {
    sprintActive = !sprintActive;
    sprintStart = now;
    if (!sprintActive) sprintStopTime = now;
  } else if (!sprintHeld && sprintBtnState) {
    if (now - sprintStart > sprintDelay * timeScale && sprintActive) {
      sprintActive = false;
      sprintStopTime = now;
    }
  }
  sprintBtnState = sprintHeld;
}

void FPSRigidBodyWalker::updateStamina(bool running, float dt, float now) {
  if (!limitedSprint) return;
  if (running) {
    staminaForSprintAmt -= dt;
    if (staminaForSprintAmt <= 0) {
      staminaForSprintAmt = 0;
      if (!staminaDepleted) {
        staminaDepleted = true;
        sprintActive = false;
        sprintStopTime = now;
        if (catchBreathSound && footsteps_)
          footsteps_->playClip(player_ ? player_->catchBreath : std::string());
      }
    }
    return;
  }
  if (!sprintRegenWait || !staminaDepleted) {
    staminaForSprintAmt = std::min(staminaForSprint, staminaForSprintAmt + dt);
  } else if (now - sprintStopTime >= sprintRegenTime) {
    staminaForSprintAmt = staminaForSprint;
    staminaDepleted = false;
  }
}

void FPSRigidBodyWalker::updateBreath(bool underWater, float now) {
  if (player_ && player_->invulnerable) underWater = false;
  if (underWater) {
    if (!holdingBreath) {
      holdingBreath = true;
      diveStartTime = now;
      nextDrownTime = now + holdBreathDuration;
    }
    if (now - diveStartTime > holdBreathDuration / 1.5f) drowning = true;
    if (now - diveStartTime >= holdBreathDuration && now >= nextDrownTime - 1e-4f) {
      if (drownStartTime < diveStartTime) drownStartTime = now;
      nextDrownTime += drownDamageInterval;
      if (FPSPlayer* p = player_.get()) p->ApplyDamage(drownDamage, nullptr, false);
    }
  } else if (holdingBreath) {
    holdingBreath = false;
    if (drowning && footsteps_) footsteps_->playClip(player_ ? player_->gasp : std::string());
    drowning = false;
  }
}

// ---- every frame ------------------------------------------------------------------------------

bool FPSRigidBodyWalker::roomToStand(float targetHeight) const {
  float cur = capsuleHeight();
  if (targetHeight <= cur) return true;
  float r = capsuleRadius() * 0.9f;
  eng::Vec3 pos = transform().position();
  float bottom = pos.y - cur * 0.5f;
  // The capsule the body would occupy, above the current one's feet.
  eng::Vec3 p1{pos.x, bottom + capsuleRadius() + 0.05f + (cur - 2 * capsuleRadius()), pos.z};
  eng::Vec3 p2{pos.x, bottom + targetHeight - capsuleRadius(), pos.z};
  if (p2.y < p1.y) p2.y = p1.y;
  return !eng::Physics::checkCapsule(p1, p2, r, static_cast<eng::LayerMask>(clipMask),
                                     eng::QueryTriggers::Ignore);
}

void FPSRigidBodyWalker::crouchAndProne(InputControl& in, float now) {
  bool crouchPress = in.crouchHold && !crouchLatch_;
  bool pronePress = in.proneHold && !proneLatch_;
  crouchLatch_ = in.crouchHold;
  proneLatch_ = in.proneHold;
  float stand = standingCapsuleheight;
  if (allowCrouch && crouchPress && !swimming && !climbing) {
    if (!crouched && !prone) {
      crouched = true;
      sprintActive = false;
      camDampSpeed = 0.1f;
    } else if (prone) {
      if (roomToStand(crouchingCapsuleHeight)) {
        prone = false;
        crouched = true;
        camDampSpeed = 0.15f;
      }
    } else if (crouched && roomToStand(stand)) {
      crouched = false;
      camDampSpeed = 0.2f;
    }
  } else if (!in.crouchHold && crouched && (sprintActive || climbing || swimming) && roomToStand(stand)) {
    crouched = false;
    camDampSpeed = 0.2f;
  }
  if (allowProne && pronePress && !swimming && !climbing) {
    if (!prone) {
      prone = true;
      dropTime = now;  // the drop to the ground: for a moment it covers the noise the player makes
      crouched = false;
      sprintActive = false;
      camDampSpeed = 0.1f;
    } else if (roomToStand(stand)) {
      prone = false;
      camDampSpeed = 0.2f;
    }
  }
  if (in.jumpPress && (crouched || prone) && roomToStand(stand)) {
    crouched = prone = false;
    camDampSpeed = 0.2f;
    landStartTime = now;  // counts as a landing for the jump delay
    jumpBtn = false;
  }
  proneMove = prone && moving;
}

void FPSRigidBodyWalker::setFriction(bool movingNow) {
  if (!lowerMoveFriction || !capsule_ || movingNow == frictionMoving_) return;
  frictionMoving_ = movingNow;
  eng::PhysicMaterial m = capsule_->material();
  m.friction = movingNow ? movingFriction : standingFriction;
  m.frictionCombine = movingNow ? eng::PhysicCombine::Minimum : eng::PhysicCombine::Maximum;
  capsule_->setMaterial(m);
}

void FPSRigidBodyWalker::tryJump(InputControl& in, float now) {
  if (!in.jumpHold && jumpDelayOver(now)) jumpBtn = true;
  if (!allowJumping || !in.jumpPress || !jumpBtn) return;
  FPSPlayer* p = player_.get();
  bool zoomOk = !(p && p->zoomed);
  bool standing = !crouched && !prone;
  bool steepOk = !(rayTooSteep && capsuleTooSteep) || inWater;
  if (!zoomOk || !standing || belowWater || !canWaterJump || climbing || !jumpDelayOver(now) || !steepOk)
    return;
  if (!grounded && !swimming) return;
  eng::Rigidbody* rb = body_.get();
  if (!rb) return;
  if (footsteps_ && p) footsteps_->playClip(p->jumpfx);
  playCameraClip("CameraJump");
  float g = eng::Physics::gravity().y;
  rb->addForce({0, std::sqrt(std::max(0.0f, -2.0f * jumpSpeed * g)), 0}, eng::ForceMode::VelocityChange);
  jumping = true;
  jumpTimer = now;
  jumpBtn = false;
  if (jumpCancelsSprint) sprintActive = false;
}

void FPSRigidBodyWalker::update() {
  InputControl* in = input_.get();
  if (!in) return;
  float now = eng::Time::time();
  // The body faces where the camera looks (yaw only).
  if (look_) {
    float yaw = eng::math::eulerAngles(look_->transform().rotation()).y;
    transform().setRotation(eng::math::angleAxis(yaw, eng::math::kUp));
  }
  moving = std::fabs(inputY) > kStickDeadZone || std::fabs(inputX) > kStickDeadZone;
  crouchAndProne(*in, now);
  reloadEndsSprint(*in, now);
  setFriction(moving);
  if (!grounded) {
    if (now - airTime > kLandFxAirSeconds) landFxArmed_ = true;
  } else if (jumping && now - jumpTimer > kLandSettleSeconds) {
    if (landFxArmed_ && !inWater) {
      if (footsteps_) footsteps_->playLanding(landfx);
      landFxArmed_ = false;
    }
    playCameraClip("CameraLand");
    jumping = false;
  }
  tryJump(*in, now);
  // Dead or restarting players stop looking around.
  if (FPSPlayer* p = player_.get(); p && look_ && (p->hitPoints < 1 || p->restarting))
    look_->setEnabled(false);
}

// ---- every physics step ------------------------------------------------------------------------

void FPSRigidBodyWalker::checkGround() {
  eng::Vec3 pos = transform().position();
  float r = capsuleRadius();
  eng::LayerMask mask = static_cast<eng::LayerMask>(clipMask);
  // The cast starts from the lower end of the capsule so that it reaches just below the feet.
  float half = capsuleHeight() * 0.5f;
  eng::Vec3 p1{pos.x, pos.y - half + r + 0.05f, pos.z};
  eng::Vec3 p2{p1.x, p1.y + 0.8f * r, p1.z};
  float castDist = capsuleCastHeight - (half - r) + 0.1f;
  auto hit = eng::Physics::capsuleCast(p1, p2, capsuleCheckRadius, {0, -1, 0}, std::max(0.15f, castDist),
                                       mask, eng::QueryTriggers::Ignore);
  grounded = hit.has_value() || climbing || swimming;
  auto ray = eng::Physics::raycast(pos, {0, -1, 0}, rayCastHeight, mask, eng::QueryTriggers::Ignore);
  rayTooSteep = false;
  groundY_ = ray ? ray->point.y : std::nanf("");
  if (ray && ray->collider) {
    groundTag = ray->collider->gameObject().tag();
    float slope = eng::math::angleBetween(ray->normal, eng::math::kUp);
    if (slope > slopeLimit && !inWater) {
      // Too steep only when the ground ahead rises.
      eng::Vec3 f = transform().forward();
      rayTooSteep = ray->normal.x * f.x + ray->normal.z * f.z < 0;
    }
  } else if (hit && hit->collider) {
    groundTag = hit->collider->gameObject().tag();
  }
  if (footsteps_) footsteps_->setGround(groundTag, false);
  if (groundTag == "Dirt" || groundTag == "Wood" || groundTag == "Metal" || groundTag == "Stone")
    if (footsteps_) landfx = footsteps_->landingClipFor(groundTag);
}

void FPSRigidBodyWalker::fixedUpdate() {
  if (eng::Time::timeScale() <= 0) return;
  eng::Rigidbody* rb = body_.get();
  InputControl* in = input_.get();
  if (!rb || !in) return;
  FPSPlayer* p = player_.get();
  const Step s{*rb, *in, p, eng::Time::deltaTime(), eng::Time::time(), !p || p->hitPoints >= 1,
               p && p->restarting, p && p->zoomed};

  checkGround();
  steerInput(s);
  lowerWeapon();
  trackFall(s);
  sprintRules(s);
  runSpeed(s);
  speedFactors(s);
  fitCapsule(s);
  lean(s);
  const float climbVertical = climbRate();
  checkEyesUnderWater(s);
  moveBody(s, climbVertical);
  gravityAndSwimming(s);
  limitRise(s);
  wasGrounded_ = grounded;
}

// The move input of this step, smoothed; forward input stops against a wall ahead, a forward-only
// sprint runs straight on, a prone player looking up and a restarting one hold still.
void FPSRigidBodyWalker::steerInput(const Step& s) {
  float rawX = s.in.moveX, rawY = s.in.moveY;
  float forwardLerp = swimming ? swimInputLerp : InputLerpSpeed;
  if (s.alive && !climbing && wallAhead(s.now) && rawY >= 0) {
    rawY = 0;
    forwardLerp = blockedForwardLerp;
  }
  if (sprintActive && forwardSprintOnly && canRun) {
    rawY = 1;
    if (std::fabs(rawX) <= kSprintSideDeadZone) rawX = 0;
  }
  if (prone && cameraPitch() > kProneLookUpLimit) rawX = rawY = 0;
  if (s.restarting) rawX = 0;
  inputX = rawX;
  inputY = rawY;
  float sideLerp = swimming ? swimInputLerp : InputLerpSpeed;
  inputXSmoothed = eng::math::lerp(inputXSmoothed, inputX, s.dt * sideLerp);
  inputYSmoothed = eng::math::lerp(inputYSmoothed, inputY, s.dt * forwardLerp);
}

// A solid, non-trigger obstacle just ahead of the body, on the ground (not a rigid body) or shortly
// after leaving it.
bool FPSRigidBodyWalker::wallAhead(float now) const {
  eng::Vec3 pos = transform().position();
  float r = capsuleCheckRadius * kWallCastRadius;
  eng::Vec3 a, b;
  float dist;
  if (!crouched && !prone) {
    a = pos - eng::Vec3{0, 0.3f * r, 0};
    b = pos + eng::Vec3{0, 0.75f * r, 0};
    dist = 0.2f * playerHeightMod + 0.5f + capsuleRadius();
  } else {
    a = pos;
    b = pos + eng::Vec3{0, 0.25f * r, 0};
    dist = 0.25f * r + capsuleRadius();
  }
  // Casting from the centre: the reach past the capsule's own radius is what the rule measures.
  auto hit = eng::Physics::capsuleCast(a, b, r, transform().forward(), dist,
                                       static_cast<eng::LayerMask>(clipMask), eng::QueryTriggers::Ignore);
  return hit && hit->collider && !hit->collider->isTrigger() &&
         ((grounded && !hit->rigidbody) || now - airTime < kWallAirGrace);
}

void FPSRigidBodyWalker::lowerWeapon() {
  hideWeapon =
      (belowWater && lowerGunForSwim) || (climbing && lowerGunForClimb) || (holdingObject && lowerGunForHold);
}

// Airborne spells: where a fall started and its highest point; the landing that ends one.
void FPSRigidBodyWalker::trackFall(const Step& s) {
  float y = transform().position().y;
  if (!grounded) {
    if (!falling) {
      falling = true;
      airTime = s.now;
      fallStartLevel = airPeak_ = y;
    }
    airPeak_ = std::max(airPeak_, y);
  } else if (falling) {
    // Measured to where the body comes to rest on the ground found below, not to where the
    // generous ground check first reports contact.
    land(std::isnan(groundY_) ? y : groundY_ + capsuleHeight() * 0.5f, s.now);
  }
  if (inWater || climbing) fallStartLevel = airPeak_ = y;  // water and ladders break a fall
}

// The sprint control, and everything that ends a sprint.
void FPSRigidBodyWalker::sprintRules(const Step& s) {
  InputControl& in = s.in;
  if (allowSprinting) sprintControl(in.sprintHold, s.now, eng::Time::timeScale());
  bool wantCancel = (s.zoomed && in.zoomHold) ||
                    (forwardSprintOnly && inputY <= kSprintCancelInput && std::fabs(in.moveY) <= kSprintCancelInput) ||
                    (jumping && jumpCancelsSprint) || swimming || climbing || (limitedSprint && staminaDepleted) ||
                    (s.player && s.player->weapon.meleeActive);
  if (wantCancel && sprintActive) {
    sprintActive = false;
    sprintStopTime = s.now;
  }
  if (!in.zoomHold && !sprintActive) cancelSprint = false;
}

// A reload press ends a sprint that may not reload on the run, and the reload then starts (the
// weapon itself refuses one while the sprint runs). Taken in the frame, where each press is seen
// once: a physics step may see it twice or, in a frame without one, not at all.
void FPSRigidBodyWalker::reloadEndsSprint(const InputControl& in, float now) {
  if (!in.reloadPress || sprintReload || !sprintActive || eng::Time::timeScale() <= 0) return;
  sprintActive = false;
  sprintStopTime = now;
  if (FPSPlayer* p = player_.get())
    if (eng::Component* weapon = p->WeaponBehaviorComponent.get()) weapon->callOperation("CheckForReload");
}

// Running (with stamina) and the speed easing toward walking, swimming or sprinting speed.
void FPSRigidBodyWalker::runSpeed(const Step& s) {
  canRun = sprintActive && inputY > 0 && grounded && !crouched && !prone && !cancelSprint;
  updateStamina(canRun, s.dt, s.now);
  float target = canRun ? sprintSpeed : (swimming ? swimSpeed : walkSpeed * moveSpeedMult);
  float accel = canRun ? kRunAcceleration : kWalkAcceleration;
  if (std::fabs(speed - target) > kSpeedSnap)
    speed = eng::math::moveTowards(speed, target, accel * s.dt);
  else
    speed = target;
}

// Speed factors for aiming, crouching, lying prone, walking backward and strafing, eased per second.
void FPSRigidBodyWalker::speedFactors(const Step& s) {
  const float dt = s.dt;
  zoomSpeedAmt = eng::math::moveTowards(zoomSpeedAmt, s.zoomed ? zoomSpeedPercentage : 1.0f, dt);
  crouchSpeedAmt = eng::math::moveTowards(crouchSpeedAmt, crouched ? crouchSpeedPercentage : 1.0f, dt);
  proneSpeedAmt = eng::math::moveTowards(proneSpeedAmt, prone ? proneSpeedPercentage : 1.0f, dt);
  speedAmtY = eng::math::moveTowards(speedAmtY, inputY < 0 ? backwardSpeedPercentage : 1.0f, dt);
  speedAmtX =
      eng::math::moveTowards(speedAmtX, (inputX != 0 && inputY == 0) ? strafeSpeedPercentage : 1.0f, dt);
}

// The capsule grows and shrinks toward the stance's height with the feet kept in place; the
// camera's rest height follows the stance.
void FPSRigidBodyWalker::fitCapsule(const Step& s) {
  if (eng::Time::timeSinceLevelLoad() <= kSettleSeconds || !s.alive || !capsule_) return;
  float rate = (playerHeightMod / kReferenceHeight + 1) * kStanceRate * s.dt;
  float h = capsule_->height();
  if (prone) {
    h = crouchingCapsuleHeight / kProneHeightDivisor;
    midPos = proneCamHeight;
  } else if (crouched) {
    h = eng::math::moveTowards(h, crouchingCapsuleHeight, rate);
    midPos = crouchingCamHeight;
  } else {
    h = eng::math::moveTowards(h, standingCapsuleheight, rate * kStandUpRate);
    midPos = standingCamHeight;
  }
  if (std::fabs(h - capsule_->height()) > 1e-4f) {
    // Keep the feet where they are: the centre moves by half the change.
    float dh = h - capsule_->height();
    capsule_->setHeight(h);
    eng::Vec3 pos = transform().position();
    if (grounded) transform().setPosition({pos.x, pos.y + dh * 0.5f, pos.z});
  }
}

// Leaning round a corner while a lean control is held, unless something stands at the side; the
// leaning collider goes out with the lean.
void FPSRigidBodyWalker::lean(const Step& s) {
  InputControl& in = s.in;
  leanAmt = 0;
  if (allowLeaning && eng::Time::timeSinceLevelLoad() > kSettleSeconds && s.alive && grounded && !sprintActive &&
      !prone && (in.leanLeftHold != in.leanRightHold)) {
    float side = in.leanRightHold ? 1.0f : -1.0f;
    float amt = leanDistance * (crouched ? crouchLeanAmt : standLeanAmt);
    eng::Vec3 pos = transform().position();
    float half = capsuleHeight() * 0.5f;
    eng::Vec3 a = crouched ? pos : pos + eng::Vec3{0, capsuleCheckRadius, 0};
    eng::Vec3 b = pos + eng::Vec3{0, std::max(0.0f, half - capsuleCheckRadius), 0};
    auto hit = eng::Physics::capsuleCast(a, b, kLeanCastRadius * capsuleCheckRadius, transform().right() * side,
                                         amt, static_cast<eng::LayerMask>(clipMask), eng::QueryTriggers::Ignore);
    leanAmt = hit ? 0.0f : amt * side;
  }
  leanPos = eng::math::smoothDamp(leanPos, leanAmt, leanVel, kLeanSmoothSeconds, s.dt);
  if (eng::CapsuleCollider* lc = leanCol_.get()) {
    bool on = std::fabs(leanAmt) > kLeanColliderOn;
    if (lc->enabled() != on) lc->setEnabled(on);
    lc->setHeight(crouched ? kLeanColliderCrouched : kLeanColliderStanding);
    if (eng::Object* lo = leanObj.get()) lo->transform().setLocalPosition({leanPos, midPos - kLeanColliderDrop, 0});
  }
}

// Vertical speed on a ladder while pushing forward: up when looking up, a little up when looking
// level.
float FPSRigidBodyWalker::climbRate() const {
  if (!climbing || jumping || !(inputY > kPushInput)) return 0;
  return std::clamp(0.25f * climbSpeed * (cameraPitch() / kPitchForFullSpeed) + 0.2f, -climbSpeed, climbSpeed);
}

// Whether the eyes are below the water surface, and the breath held for it.
void FPSRigidBodyWalker::checkEyesUnderWater(const Step& s) {
  belowWater = inWater && transform().position().y + midPos < waterSurface;
  updateBreath(belowWater, s.now);
}

// The velocity change toward the wanted horizontal velocity (and the climb), bounded per step.
void FPSRigidBodyWalker::moveBody(const Step& s, float climbVertical) {
  float ix = inputXSmoothed, iy = inputYSmoothed;
  if (std::fabs(ix) > kDiagonalInput && std::fabs(iy) > kDiagonalInput) {
    ix *= diagonalStrafeAmt;
    iy *= diagonalStrafeAmt;
  }
  bool canMove = (grounded || climbing || swimming || s.now - airTime < kAirControlSeconds) && s.alive && !s.restarting;
  if (!canMove) return;
  eng::Vec3 local{ix, 0, iy};
  if (swimming && belowWater) {
    // Under water the body swims where the camera looks.
    float pr = cameraPitch() * eng::math::kDeg2Rad;
    local = {ix, 0, iy * std::cos(pr)};
  }
  eng::Vec3 wanted = transform().transformDirection(local) *
                     (speed * speedAmtX * speedAmtY * crouchSpeedAmt * proneSpeedAmt * zoomSpeedAmt);
  eng::Vec3 v = s.rb.velocity();
  eng::Vec3 change = wanted - v;
  float lim = static_cast<float>(maxVelocityChange);
  change.x = std::clamp(change.x, -lim, lim);
  change.z = std::clamp(change.z, -lim, lim);
  change.y = 0;
  if (climbing) {
    float vy = s.in.jumpHold    ? kLadderControlSpeed * climbSpeed
               : s.in.crouchHold ? -kLadderControlSpeed * climbSpeed
                                 : climbVertical;
    change.y = vy - v.y;
  }
  if (!(rayTooSteep && capsuleTooSteep)) s.rb.addForce(change, eng::ForceMode::VelocityChange);
}

// Swimming sets the vertical speed (up, down, sinking slowly, diving where the camera looks);
// ladders hold the body without gravity; otherwise gravity, doubled while standing or in the air.
void FPSRigidBodyWalker::gravityAndSwimming(const Step& s) {
  eng::Rigidbody& rb = s.rb;
  if (swimming) {
    float targetV = 0;
    if (s.in.jumpHold && belowWater)
      targetV = kSwimUpSpeed;
    else if (s.in.crouchHold)
      targetV = -kSwimUpSpeed;
    else if (belowWater)
      targetV = -kSinkSpeed;
    if (inputY > kPushInput && belowWater)
      targetV = swimSpeed * (cameraPitch() / kPitchForFullSpeed) + (s.in.jumpHold ? kSwimUpSpeed : 0.0f);
    swimVertical = eng::math::moveTowards(swimVertical, targetV, kSwimVerticalAcceleration * s.dt);
    eng::Vec3 v = rb.velocity();
    rb.addForce({0, swimVertical - v.y, 0}, eng::ForceMode::VelocityChange);
    rb.setUseGravity(false);
  } else if (climbing) {
    rb.setUseGravity(false);
  } else {
    rb.setUseGravity(true);
    if ((!crouched && !prone) || !grounded) rb.addForce(eng::Physics::gravity() * rb.mass(), eng::ForceMode::Force);
  }
}

void FPSRigidBodyWalker::limitRise(const Step& s) {
  eng::Vec3 v = s.rb.velocity();
  if (v.y > verticalSpeedLimit) s.rb.setVelocity({v.x, verticalSpeedLimit, v.z});
}

// ---- water volumes and ladders ----------------------------------------------------------------

void FPSRigidBodyWalker::onTriggerEnter(eng::Collider& other) {
  onTriggerStay(other);
}

void FPSRigidBodyWalker::onTriggerStay(eng::Collider& other) {
  eng::Object& o = other.gameObject();
  if (WaterZone* wz = o.getComponentInParent<WaterZone>()) {
    inWater = true;
    waterSurface = wz->surfaceHeight();
    // Swimming once the body's centre is below the swim line (feet off the bottom).
    float centre = transform().position().y;
    swimming = centre < waterSurface - wz->swimDepth;
    if (footsteps_) footsteps_->inWater = true;
  }
  if (o.getComponentInParent<LadderZone>()) climbing = true;
}

void FPSRigidBodyWalker::onTriggerExit(eng::Collider& other) {
  eng::Object& o = other.gameObject();
  if (o.getComponentInParent<WaterZone>()) {
    inWater = swimming = belowWater = false;
    if (footsteps_) footsteps_->inWater = false;
  }
  if (o.getComponentInParent<LadderZone>()) climbing = false;
}

// ---- contacts: moving platforms and steep ground ----------------------------------------------

void FPSRigidBodyWalker::onCollisionEnter(const eng::Collision& c) { onCollisionStay(c); }

void FPSRigidBodyWalker::onCollisionStay(const eng::Collision& c) {
  touchPlatform(c);
  // A contact below the feet steeper than the slope limit (outside water) is too steep to climb.
  const float feet = transform().position().y - capsuleHeight() * 0.5f + capsuleRadius();
  for (const eng::ContactPoint& p : c.contacts)
    if (p.point.y < feet && !inWater && eng::math::angleBetween(p.normal, eng::math::kUp) > slopeLimit)
      capsuleTooSteep = true;
}

void FPSRigidBodyWalker::onCollisionExit(const eng::Collision& c) {
  capsuleTooSteep = false;
  inWater = false;
  if (platform_ && c.gameObject == platform_.get()) leavePlatform();
}

void FPSRigidBodyWalker::touchPlatform(const eng::Collision& c) {
  if (!c.gameObject || platform_.get() == c.gameObject) return;
  eng::Object* platform = c.gameObject;
  if (!platform->getComponentInParent<PlayerCarrier>(true)) return;
  bool fromBelow = false;
  for (const eng::ContactPoint& p : c.contacts) fromBelow |= eng::math::angleBetween(p.normal, eng::math::kUp) <= kPlatformContactDegrees;
  if (!fromBelow) return;
  leavePlatform();
  platform_ = eng::Ref<eng::Object>(platform);
  // The body, the camera rig and the visible body ride along (their world placement kept).
  std::vector<eng::Object*> riders{&gameObject()};
  if (SmoothMouseLook* look = look_.get()) riders.push_back(&look->gameObject().root());
  if (eng::Object* body = VisibleBody.get()) riders.push_back(&body->root());
  riders_.clear();
  for (eng::Object* o : riders)
    if (!o->transform().parent() && o != platform) {
      o->transform().setParent(&platform->transform(), true);
      riders_.emplace_back(o);
    }
}

void FPSRigidBodyWalker::leavePlatform() {
  eng::Object* platform = platform_.get();
  platform_.reset();
  if (!platform) return;
  for (auto& r : riders_)
    if (eng::Object* o = r.get())
      if (o->transform().parent() == &platform->transform()) o->transform().setParent(nullptr, true);
  riders_.clear();
}
