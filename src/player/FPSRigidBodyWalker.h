#pragma once
#include <vector>
// Moves the player's body: a dynamic rigid body with a capsule collider, driven by velocity changes.
// Walking, sprinting with stamina, crouching and lying prone with room checks, jumping with the
// anti-bunny-hop delay, leaning round corners with an obstacle check, falls with falling damage,
// swimming and diving with drowning in water volumes, climbing ladders, and the ground's surface tag
// for the footsteps. The rules that need no physics world (sprint toggling, stamina, jump gate, fall
// damage, breath) are separate public steps so they can be driven directly.
#include <string>

#include "mission/GameLayers.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace eng {
class Rigidbody;
class CapsuleCollider;
class Collider;
class Animation;
}  // namespace eng
class FPSPlayer;
class InputControl;
class SmoothMouseLook;
class Footsteps;

class FPSRigidBodyWalker : public eng::Component {
  TORVANE_COMPONENT(FPSRigidBodyWalker, eng::Component)

 public:
  // ---- settings (scene values) ----
  float walkSpeed = 4.0f, sprintSpeed = 9.0f, swimSpeed = 4.0f, climbSpeed = 4.0f, jumpSpeed = 4.0f;
  float moveSpeedMult = 1.0f;
  float InputLerpSpeed = 12.0f;
  float diagonalStrafeAmt = 0.7071f;
  float backwardSpeedPercentage = 0.6f, crouchSpeedPercentage = 0.55f, proneSpeedPercentage = 0.45f;
  float strafeSpeedPercentage = 0.8f, zoomSpeedPercentage = 0.6f;
  bool allowSprinting = true;
  int sprintMode = 2;
  float sprintDelay = 0.4f;  // seconds; set from sprintMode when created
  bool limitedSprint = true, sprintRegenWait = true;
  float sprintRegenTime = 3.0f;
  float staminaForSprint = 5.0f;
  bool catchBreathSound = true, forwardSprintOnly = true, sprintReload = false, jumpCancelsSprint = false;
  bool allowProne = true, allowJumping = true, allowCrouch = true, allowLeaning = true;
  float leanDistance = 0.75f, standLeanAmt = 1.0f, crouchLeanAmt = 1.0f;
  eng::Ref<eng::Object> leanObj;
  bool lowerGunForClimb = true, lowerGunForSwim = true, lowerGunForHold = true;
  float holdBreathDuration = 15.0f;
  float drownDamage = 7.0f;
  float drownDamageInterval = 1.75f;
  int slopeLimit = 40;
  bool lowerMoveFriction = true;
  float verticalSpeedLimit = 9.0f;
  float antiBunnyHopFactor = 0.35f;
  float fallDamageThreshold = 5.5f, fallDamageMultiplier = 2.0f;
  float standingCamHeight = 0.89f, crouchingCamHeight = 0.45f, proneCamHeight = -0.2f;
  float standingCapsuleheight = 2.0f, crouchingCapsuleHeight = 1.25f;
  float eyeHeight = -0.4f;
  int maxVelocityChange = 5;
  std::string landfx;
  int clipMask = layers::bit(layers::Default);
  eng::Ref<eng::Object> VisibleBody;
  bool displayVisibleBody = true;
  float movingFriction = 0.1f, standingFriction = 1.0f;
  float blockedForwardLerp = 128.0f;
  float swimInputLerp = 3.0f;

  // ---- run-time state ----
  float inputX = 0, inputY = 0, inputXSmoothed = 0, inputYSmoothed = 0;
  float speed = 4.0f;
  float speedAmtX = 1, speedAmtY = 1, crouchSpeedAmt = 1, proneSpeedAmt = 1, zoomSpeedAmt = 1;
  float staminaForSprintAmt = 5.0f;
  bool staminaDepleted = false, breathFxPlayed = false;
  bool grounded = false, crouched = false, prone = false, sprintActive = false, jumping = false,
       falling = false;
  bool swimming = false, climbing = false, inWater = false, belowWater = false, holdingBreath = false;
  bool drowning = false, canWaterJump = true, rayTooSteep = false, capsuleTooSteep = false, moving = false;
  bool hideWeapon = false, holdingObject = false, cancelSprint = false, canRun = false, proneMove = false;
  bool jumpBtn = true;  // the jump control was released since the last jump
  bool sprintBtnState = false;
  float airTime = 0, landStartTime = -10.0f, jumpTimer = 0, sprintStart = -2.0f, sprintEnd = 0,
        sprintStopTime = 0;
  float diveStartTime = 0, drownStartTime = 0, nextDrownTime = 0, dropTime = 0;
  float fallStartLevel = 0, fallingDistance = 0;
  float leanAmt = 0, leanPos = 0, leanVel = 0;
  float capsuleCheckRadius = 0.45f, playerHeightMod = 0, midPos = 0.9f, camDampSpeed = 0.1f;
  float capsuleCastHeight = 0.9f, rayCastHeight = 2.6f;
  float waterSurface = 0;  // world height of the water surface while in water, metres
  float swimVertical = 0;  // vertical swim speed, m/s
  std::string groundTag;   // tag of the ground under the player
  float lastFallDamage = 0;

  static void describe(eng::ClassBuilder<FPSRigidBodyWalker>& c);

  void awake() override;
  void onEnable() override;
  void update() override;
  void fixedUpdate() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerStay(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;
  void onCollisionEnter(const eng::Collision& c) override;
  void onCollisionStay(const eng::Collision& c) override;
  void onCollisionExit(const eng::Collision& c) override;

  // Falling damage for a landing after a fall of `fallDistance` metres (0 when not above the threshold).
  float fallDamageFor(float fallDistance) const;
  void CalculateFallingDamage(float fallDistance);
  // Whether a jump may start now, as far as the anti-bunny-hop delay goes.
  bool jumpDelayOver(float now) const { return now - landStartTime > antiBunnyHopFactor; }
  // Sprint control edges (without the cancels): press toggles, release after a long hold stops.
  void sprintControl(bool sprintHeld, float now, float timeScale);
  // Stamina for one step of `dt` seconds.
  void updateStamina(bool running, float dt, float now);
  // Breath under water.
  void updateBreath(bool underWater, float now);
  // A landing at `now` after an airborne spell from height fallStartLevel to `landHeight`.
  void land(float landHeight, float now);

  float capsuleHeight() const;
  float capsuleRadius() const;

 private:
  void crouchAndProne(InputControl& in, float now);
  void reloadEndsSprint(const InputControl& in, float now);
  bool roomToStand(float targetHeight) const;
  void checkGround();
  // One physics step, in order: ground, input, weapon lowered, falls, sprint, speed, speed factors,
  // capsule, lean, ladders and water, movement, gravity and swimming, rise limit.
  struct Step {
    eng::Rigidbody& rb;
    InputControl& in;
    FPSPlayer* player;
    float dt, now;
    bool alive, restarting, zoomed;
  };
  void steerInput(const Step& s);
  bool wallAhead(float now) const;
  void lowerWeapon();
  void trackFall(const Step& s);
  void sprintRules(const Step& s);
  void runSpeed(const Step& s);
  void speedFactors(const Step& s);
  void fitCapsule(const Step& s);
  void lean(const Step& s);
  float climbRate() const;
  void checkEyesUnderWater(const Step& s);
  void moveBody(const Step& s, float climbVertical);
  void gravityAndSwimming(const Step& s);
  void limitRise(const Step& s);
  void tryJump(InputControl& in, float now);
  void playCameraClip(const char* clip);
  void setFriction(bool movingNow);
  float cameraPitch() const;  // degrees, positive looking up

  // Moving platforms: a contact from below within 70° of up parents the player to the platform.
  void touchPlatform(const eng::Collision& c);
  void leavePlatform();
  std::vector<eng::Ref<eng::Object>> riders_;
  eng::Ref<eng::Object> platform_;

  eng::Ref<eng::Rigidbody> body_;
  eng::Ref<eng::CapsuleCollider> capsule_;
  eng::Ref<eng::CapsuleCollider> leanCol_;
  eng::Ref<InputControl> input_;
  eng::Ref<FPSPlayer> player_;
  eng::Ref<SmoothMouseLook> look_;
  eng::Ref<Footsteps> footsteps_;
  eng::Ref<eng::Animation> cameraAnim_;
  eng::Ref<eng::Object> camera_;
  bool wasGrounded_ = false;
  bool landFxArmed_ = true;
  bool crouchLatch_ = false, proneLatch_ = false;
  bool gaspPending_ = false;
  bool frictionMoving_ = false;
  float airPeak_ = 0;
  float groundY_ = 0;  // height of the ground found below, NaN when none
  float targetHeight_ = 2.0f;
};
