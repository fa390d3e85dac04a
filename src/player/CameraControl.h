#pragma once
// On the main camera: the links through which the player's components find the player object and the
// weapon holder, and the camera rig's placement each frame: the rig (this camera's parent) follows the
// player's body at the walker's eye height with smoothing, shifted sideways by the lean, and the
// camera's own local rotation (pain jolts) settles back to level.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class CameraControl : public eng::Component {
  TORVANE_COMPONENT(CameraControl, eng::Component)

 public:
  eng::Ref<eng::Object> playerObj;              // "FPS Player"
  eng::Ref<eng::Object> weaponObj;              // the weapon holder
  float zoomDistance = 0, currentDistance = 0;  // third-person offsets, metres
  bool thirdPersonActive = false;
  float kickReturnSpeed = 6.0f;   // fraction per second with which a pain jolt settles (exponential)
  float followHeightDamp = 0.1f;  // seconds of height smoothing when no walker sets one

  static void describe(eng::ClassBuilder<CameraControl>& c);
  void lateUpdate() override;

  // Places the rig at once (start, teleports).
  void snapToPlayer();

 private:
  eng::Vec3 rigTarget() const;
  float height_ = 0, heightVel_ = 0;
  bool placed_ = false;
};
