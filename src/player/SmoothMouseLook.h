#pragma once
// Turns the input component's look values into the rotation of the camera rig: yaw and pitch in
// degrees with limits, the settings sensitivity (or the sniper scope's table), weapon kick, and a
// spherical blend toward the target for smoothness. Does nothing until setrotation() (or the scene)
// sets `setangle`.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class InputControl;

class SmoothMouseLook : public eng::Component {
  TORVANE_COMPONENT(SmoothMouseLook, eng::Component)

 public:
  eng::Ref<InputControl> InputComponent;
  eng::Ref<eng::Object> playerObj;
  float sensitivity = 4.0f;
  float sensitivityAmt = 4.0f;                  // the gain in use this frame
  float minimumX = -360.0f, maximumX = 360.0f;  // yaw limits, degrees
  float minimumY = -85.0f, maximumY = 85.0f;
  float rotationX = 0, rotationY = 0;           // yaw, pitch, degrees
  eng::Quat xQuaternion{1, 0, 0, 0}, yQuaternion{1, 0, 0, 0};
  float inputY = 0, horizontalDelta = 0;
  float smoothSpeed = 0.35f;
  float snapAfterMove = 0.1f;
  float playerMovedTime = -10.0f;
  eng::Quat originalRotation{1, 0, 0, 0};
  float recoilX = 0, recoilY = 0;  // weapon kick, degrees, added by the weapons
  bool dzAiming = false, invertVerticalLook = false, thirdPerson = false, tpIdleCamRotate = false;
  bool setangle = false;

  static void describe(eng::ClassBuilder<SmoothMouseLook>& c);

  void awake() override;
  void update() override;

  // The mission intro: the base rotation becomes a yaw of `y` degrees and the look starts working.
  void setrotation(float y);

  // Sniper scope sensitivity by field of view; above 25 the previous value stays.
  static float scopeSensitivity(int fov, float previous);
  // The sensitivity for this frame from the scope state, the field of view and the settings value.
  float currentSensitivity(bool scoped, int fov, float settingsSensitivity) const;
  // One look step: look values in, rotationX / rotationY / inputY out.
  void applyLook(float lookX, float lookY, float timeScale);
  // The rotation the rig turns toward.
  eng::Quat targetRotation() const;
};
