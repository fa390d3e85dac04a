#pragma once
// On the main camera: the links through which the player's components find the player object and the
// weapon holder, and the camera rig's placement each frame: the rig (this camera's parent) follows the
// player's body at the walker's eye height with smoothing, shifted sideways by the lean, and the
// camera's own local rotation (weapon kick, pain jolts) springs back to rest, roll included, within
// about half a second. The view climb that a weapon folds into the aim belongs to the mouse look and
// stays.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class CameraControl : public eng::Component {
  TORVANE_COMPONENT(CameraControl, eng::Component)

 public:
  eng::Ref<eng::Object> playerObj;
  eng::Ref<eng::Object> weaponObj;
  float zoomDistance = 0, currentDistance = 0;
  bool thirdPersonActive = false;
  // Rate (per second, exponential) at which the camera's own rotation (weapon kick, pain jolt)
  // settles back to the rig's: 8 leaves 2 % after half a second.
  float kickReturnSpeed = 8.0f;
  float followHeightDamp = 0.1f;

  static void describe(eng::ClassBuilder<CameraControl>& c);
  void lateUpdate() override;

  // Places the rig at once (start, teleports).
  void snapToPlayer();

  // What the player sees of a camera rotation, degrees: pitch (up positive, -90..90), yaw (0..360,
  // clockwise seen from above) and roll (-180..180).
  static eng::Vec3 viewAngles(const eng::Quat& rotation);

 private:
  eng::Vec3 rigTarget() const;
  void reportView() const;
  void settleKick(float realDeltaTime);
  // Closer to rest than this (the sine of half of 0.01 degrees) is rest.
  static constexpr float kRestSine = 8.7e-5f;
  float height_ = 0, heightVel_ = 0;
  bool placed_ = false;
};
