/*
 * Adds look input up into a yaw and a pitch, puts the weapon kick on top and turns the rig toward
 * the result. update() runs the chain in a fixed order: choose the gain, apply one look step with
 * it, build the target rotation, then blend or jump to it. Yaw and pitch are relative to
 * originalRotation, which awake() takes from the scene and setrotation() replaces. The kick fields
 * are shared with the weapons; applyLook() zeroes them when they go beyond the range.
 */
#include "player/SmoothMouseLook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "player/InputControl.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(SmoothMouseLook)

void SmoothMouseLook::describe(eng::ClassBuilder<SmoothMouseLook>& c) {
  c.field("InputComponent", &SmoothMouseLook::InputComponent, "the player's input component");
  c.field("playerObj", &SmoothMouseLook::playerObj, "the player object");
  c.field("sensitivity", &SmoothMouseLook::sensitivity, "base turning gain, degrees per look unit");
  c.field("minimumY", &SmoothMouseLook::minimumY, "lowest pitch").unit("degrees");
  c.field("maximumY", &SmoothMouseLook::maximumY, "highest pitch").unit("degrees");
  c.field("smoothSpeed", &SmoothMouseLook::smoothSpeed,
          "blend fraction per 1/60 s toward the target rotation")
      .range(0, 1);
  c.field("snapAfterMove", &SmoothMouseLook::snapAfterMove,
          "time after a teleport during which the rig jumps to the target")
      .unit("s");
  c.field("invertVerticalLook", &SmoothMouseLook::invertVerticalLook,
          "look up when the look value goes down");
  c.field("thirdPerson", &SmoothMouseLook::thirdPerson, "third-person camera");
  c.field("setangle", &SmoothMouseLook::setangle, "look works from the start (else from setrotation)");
  c.op("setrotation", &SmoothMouseLook::setrotation);
  c.order(-50);  // after the input, before the movement reads the facing
}

void SmoothMouseLook::awake() {
  originalRotation = transform().rotation();
  if (!InputComponent && playerObj) InputComponent = playerObj->getComponent<InputControl>();
}

void SmoothMouseLook::setrotation(float y) {
  originalRotation = eng::math::angleAxis(y, eng::math::kUp);
  // The angles are relative to the base rotation, so they are zeroed with it; otherwise the old
  // look would be added to the new heading.
  rotationX = rotationY = 0;
  transform().setRotation(originalRotation);
  setangle = true;
}

float SmoothMouseLook::scopeSensitivity(int fov, float previous) {
  if (fov <= 4) return 0.1f;
  if (fov <= 8) return 0.2f;
  if (fov <= 13) return 0.3f;
  if (fov == 14) return 0.4f;
  if (fov == 15) return 0.5f;
  if (fov == 16) return 0.6f;
  if (fov <= 18) return 0.7f;
  if (fov <= 21) return 0.8f;
  if (fov <= 24) return 0.9f;
  if (fov == 25) return 1.0f;
  return previous;
}

float SmoothMouseLook::currentSensitivity(bool scoped, int fov, float settingsSensitivity) const {
  // Scoped, the table replaces the sum: a base of 4 and a setting of 2 give 6 unscoped, while a
  // scoped field of view of 10 gives 0.3. Passing sensitivityAmt keeps last frame's gain for
  // scoped views above 25.
  return scoped ? scopeSensitivity(fov, sensitivityAmt) : sensitivity + settingsSensitivity;
}

void SmoothMouseLook::applyLook(float lookX, float lookY, float timeScale) {
  minimumX = -360.0f;
  maximumX = 360.0f;
  float stepX = 0, stepY = 0;
  if (!dzAiming) {
    stepX = lookX * sensitivityAmt * timeScale;
    stepY = lookY * sensitivityAmt * timeScale;
    rotationX += stepX;
    rotationY += invertVerticalLook ? -stepY : stepY;
  }
  // Kick beyond what is left of the range is dropped rather than pushing past the limit.
  if (std::fabs(recoilY) > maximumY - std::fabs(stepY)) recoilY = 0;
  if (std::fabs(recoilX) > maximumX - std::fabs(stepX)) recoilX = 0;
  // Wraps by one turn, so 365 becomes 5; whatever is still outside after that is held by the clamp
  // below.
  if (rotationX < -360.0f) rotationX += 360.0f;
  if (rotationX > 360.0f) rotationX -= 360.0f;
  rotationX = std::clamp(rotationX, minimumX, maximumX);
  // The limits shift by the kick so that pitch plus kick stays in range: with limits of -85 and 85
  // and a kick of 10, rotationY is held to -95..75 and inputY to -85..85.
  rotationY = std::clamp(rotationY, minimumY - recoilY, maximumY - recoilY);
  inputY = rotationY + recoilY;
}

eng::Quat SmoothMouseLook::targetRotation() const {
  eng::Quat yaw = eng::math::angleAxis(rotationX + recoilX, eng::math::kUp);
  eng::Quat pitch = eng::math::angleAxis(rotationY + recoilY, -eng::math::kRight);
  // The order matters: pitch turns about the already yawed right axis, and both are applied on top
  // of the base rotation.
  return originalRotation * yaw * pitch;
}

void SmoothMouseLook::update() {
  float ts = eng::Time::timeScale();
  // Leaving at a time scale of 0 also protects the division by ts in the blend below.
  if (!setangle || ts <= 0) return;
  InputControl* in = InputComponent.get();
  sensitivityAmt = currentSensitivity(PlayerPref::IsZoom, PlayerPref::Fov, PlayerPref::Sensitivity);
  // Runs before the third-person exit, so rotationX, rotationY and inputY stay current in that
  // view too.
  applyLook(in ? in->lookX : 0, in ? in->lookY : 0, ts);
  eng::Quat target = targetRotation();
  if (thirdPerson) return;  // the third-person camera places itself
  eng::Quat now;
  if (eng::Time::time() - playerMovedTime < snapAfterMove) {
    now = target;
  } else {
    // Scales the blend with frame time: at normal speed and smoothSpeed 0.35, t is 0.35 at 60
    // frames per second and 0.7 at 30.
    float t = smoothSpeed * eng::Time::smoothDeltaTime() * 60.0f / ts;
    now = eng::math::slerp(transform().rotation(), target, t);
  }
  // No roll: keep only yaw and pitch of the blended rotation.
  eng::Vec3 e = eng::math::eulerAngles(now);
  transform().setRotation(eng::math::euler({e.x, e.y, 0}));
}
