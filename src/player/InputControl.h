#pragma once
// Turns the touch-control layer's named buttons and axes into one set of plain per-frame fields that
// the player, movement, weapon and aiming components read ("Hold" = held this frame, "Press" = went
// down this frame). Also carries the operations the on-screen pick-up and fire controls call.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class FPSPlayer;

class InputControl : public eng::Component {
  TORVANE_COMPONENT(InputControl, eng::Component)

 public:
  eng::Ref<FPSPlayer> FPSPlayerComponent;

  bool fireHold = false, firePress = false, reloadPress = false, fireModePress = false;
  bool jumpHold = false, jumpPress = false, crouchHold = false, proneHold = false, sprintHold = false;
  bool zoomHold = false, zoomPress = false, leanLeftHold = false, leanRightHold = false;
  bool useHold = false, usePress = false, usePressUp = false;
  bool toggleCameraHold = false, toggleCameraDown = false, grenadeHold = false, deadzonePress = false;
  bool meleePress = false, flashlightPress = false, holsterPress = false, dropPress = false;
  bool bulletTimePress = false, moveHold = false, movePress = false, throwHold = false;
  bool helpPress = false, menuPress = false, pausePress = false;
  bool selectNextPress = false, selectPrevPress = false, selectGrenPress = false;
  bool selectWeapPress[10] = {};  // index n = "Select Weapon n" (selectWeap0Press .. selectWeap9Press)
  float mouseWheel = 0;

  bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
  float moveXButton = 0, moveYButton = 0;  // -1, 0 or 1 from the direction buttons

  float deadzone = 0.15f;
  float stickMoveGain = 5.0f;
  float sprintStickMagnitude = 4.8f;
  float lookResponseFps = 60.0f;
  float triggerThreshold = 0.1f;
  float grenadeHoldTime = 0.1f;
  float pickupPressTime = 0.07f;
  float pickupDebounce = 1.0f;
  std::string pickupButton =
      "Use";  // virtual button whose press runs pickup() (the on-screen pick-up control)

  eng::Vec2 moveInput{0}, lookInput{0};
  float moveX = 0, moveY = 0, lookX = 0, lookY = 0;

  bool xboxDpadLeftHold = false, xboxDpadRightHold = false, xboxDpadUpHold = false, xboxDpadDownHold = false;
  bool xboxDpadLeftPress = false, xboxDpadRightPress = false, xboxDpadUpPress = false,
       xboxDpadDownPress = false;
  bool xbdpLstate = false, xbdpRstate = false, xbdpUstate = false, xbdpDstate = false;

  eng::Ref<eng::Component> Ob_GPmanaer;  // the mission controller (not used further)
  int range = 500;
  eng::Ref<eng::Object> mainCamera;
  bool wait = true;

  static void describe(eng::ClassBuilder<InputControl>& c);

  void awake() override;
  void update() override;

  // ---- operations bound to on-screen controls ----
  void pickup();
  void smalldelay();
  void ordalay();
  void delyfiretrue();
  void delayfirefalse();
  void grenadethrougDelay();

  // ---- the arithmetic, exposed for the aiming and movement code and for tests ----
  // -1 for the negative button alone, +1 for the positive alone, else 0.
  static float directionAxis(bool negative, bool positive);
  // Dead-zone rescale: 0 inside the dead zone, then linear from 0 at the edge to 1 at full deflection.
  static eng::Vec2 deadzoneRescale(eng::Vec2 v, float deadzone);
  // The look stick's response: frame time x fps x v x |v| (squared, with sign).
  static float lookResponse(float v, float smoothDeltaTime, float fps);
};
