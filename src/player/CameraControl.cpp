/*
 * Places the camera rig on the player, lets the camera's own rotation return to rest and reports
 * the resulting view. lateUpdate runs the steps in that order, so the reported angles include what
 * is left of the kick. height_ and heightVel_ carry the eye-height smoothing from one frame to the
 * next, and snapToPlayer resets them. Without a parent rig or a player, lateUpdate does nothing.
 */
#include "player/CameraControl.h"

#include <cmath>

#include "player/FPSRigidBodyWalker.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

TORVANE_REGISTER_COMPONENT(CameraControl)

void CameraControl::describe(eng::ClassBuilder<CameraControl>& c) {
  c.field("playerObj", &CameraControl::playerObj, "the player object");
  c.field("weaponObj", &CameraControl::weaponObj, "the weapon holder");
  c.field("zoomDistance", &CameraControl::zoomDistance, "third-person offset while aiming").unit("m");
  c.field("currentDistance", &CameraControl::currentDistance, "third-person distance").unit("m");
  c.field("thirdPersonActive", &CameraControl::thirdPersonActive, "the third-person camera is in use");
  c.field("kickReturnSpeed", &CameraControl::kickReturnSpeed, "rate at which a pain jolt settles").unit("/s");
  c.field("followHeightDamp", &CameraControl::followHeightDamp,
          "eye-height smoothing when no walker sets one")
      .unit("s");
  c.order(50);
}

eng::Vec3 CameraControl::rigTarget() const {
  eng::Object* p = playerObj.get();
  if (!p) return transform().position();
  eng::Vec3 pos = p->transform().position();
  if (auto* w = p->getComponent<FPSRigidBodyWalker>()) pos += p->transform().right() * w->leanPos;
  return pos;
}

void CameraControl::snapToPlayer() {
  eng::Transform* rig = transform().parent();
  eng::Object* p = playerObj.get();
  if (!rig || !p) return;
  auto* w = p->getComponent<FPSRigidBodyWalker>();
  height_ = w ? w->midPos : 0;
  // Without this, speed left from before a teleport would carry on into the smoothing at the new
  // place.
  heightVel_ = 0;
  eng::Vec3 t = rigTarget();
  rig->setPosition({t.x, t.y + height_, t.z});
  placed_ = true;
}

void CameraControl::lateUpdate() {
  eng::Transform* rig = transform().parent();
  eng::Object* p = playerObj.get();
  if (!rig || !p) return;
  // The first frame snaps, so the view does not rise from height 0.
  if (!placed_) snapToPlayer();
  auto* w = p->getComponent<FPSRigidBodyWalker>();
  float dt = eng::Time::deltaTime();
  float wanted = w ? w->midPos : 0;
  float damp = w ? w->camDampSpeed : followHeightDamp;
  if (dt > 0) height_ = eng::math::smoothDamp(height_, wanted, heightVel_, damp, dt);
  eng::Vec3 t = rigTarget();
  rig->setPosition({t.x, t.y + height_, t.z});
  settleKick(eng::Time::unscaledDeltaTime());
  reportView();
}

void CameraControl::settleKick(float dt) {
  // On real time, so that a kick taken just before a panel stopped the game does not stay on the
  // dimmed world behind it.
  if (dt <= 0) return;
  const eng::Quat rest{1, 0, 0, 0};
  const eng::Quat now = transform().localRotation();
  // Exponential, so the result does not depend on the frame rate: at rate 8, one 0.05 s step
  // covers 33 % of the way, and two of 0.025 s cover the same.
  const float k = 1.0f - std::exp(-kickReturnSpeed * dt);
  eng::Quat next = eng::math::slerp(now, rest, k);
  // The length of x, y, z is the sine of half the remaining angle. Slerp alone would only approach
  // rest, so the last bit is snapped.
  if (std::sqrt(next.x * next.x + next.y * next.y + next.z * next.z) < kRestSine) next = rest;
  if (next != now) transform().setLocalRotation(next);
}

eng::Vec3 CameraControl::viewAngles(const eng::Quat& rotation) {
  auto signedDeg = [](float a) { return a > 180.0f ? a - 360.0f : a; };
  eng::Vec3 e = eng::math::eulerAngles(rotation);
  // Angles above 180 wrap to negative and pitch changes sign: an x of 350 becomes -10 and is
  // returned as 10, which is up.
  return {-signedDeg(e.x), e.y, signedDeg(e.z)};
}

void CameraControl::reportView() const {
  eng::Vec3 v = viewAngles(transform().rotation());
  eng::RunReport::set("player.view.pitch", static_cast<double>(v.x));
  eng::RunReport::set("player.view.yaw", static_cast<double>(v.y));
  eng::RunReport::set("player.view.roll", static_cast<double>(v.z));
}
