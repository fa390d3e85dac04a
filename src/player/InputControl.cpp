/*
 * Polls the current InputSource once per update() and turns buttons, sticks, triggers and mouse
 * into fields for other components. Direction buttons and the move stick merge into moveX and
 * moveY, mouse and look stick into lookX and lookY. The use and grenade flags work differently: a
 * press raises them and a delayed invoke() lowers them, so they outlast a short tap. The pick-up
 * flags pass through pickup(), smalldelay() and ordalay() in that order, with wait as the gate.
 */
#include "player/InputControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "player/FPSPlayer.h"
#include "player/InputSource.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(InputControl)

void InputControl::describe(eng::ClassBuilder<InputControl>& c) {
  c.field("deadzone", &InputControl::deadzone, "stick dead zone, fraction of full deflection").range(0, 0.95);
  c.field("stickMoveGain", &InputControl::stickMoveGain, "move stick gain after the dead zone rescale");
  c.field("sprintStickMagnitude", &InputControl::sprintStickMagnitude,
          "move stick magnitude (after gain) that holds sprint");
  c.field("lookResponseFps", &InputControl::lookResponseFps,
          "frame rate the look stick's response is scaled to");
  c.field("triggerThreshold", &InputControl::triggerThreshold, "pad trigger value that counts as held");
  c.field("grenadeHoldTime", &InputControl::grenadeHoldTime,
          "how long the grenade flag stays up after a press")
      .unit("s");
  c.field("pickupPressTime", &InputControl::pickupPressTime, "how long a pick-up tap holds the use press")
      .unit("s");
  c.field("pickupDebounce", &InputControl::pickupDebounce,
          "delay after a pick-up press before the next tap counts")
      .unit("s");
  c.field("pickupButton", &InputControl::pickupButton, "virtual button whose press runs pickup()");
  c.field("range", &InputControl::range, "automatic-fire range, copied to PlayerPref every frame");
  c.field("mainCamera", &InputControl::mainCamera, "the main camera (kept for the scene; not read)");
  c.field("wait", &InputControl::wait, "the on-screen pick-up control accepts a tap");
  c.op("pickup", &InputControl::pickup);
  c.op("smalldelay", &InputControl::smalldelay);
  c.op("ordalay", &InputControl::ordalay);
  c.op("delyfiretrue", &InputControl::delyfiretrue);
  c.op("delayfirefalse", &InputControl::delayfirefalse);
  c.op("grenadethrougDelay", &InputControl::grenadethrougDelay);
  c.order(-100);  // before every component that reads the fields
}

void InputControl::awake() {
  FPSPlayerComponent = getComponent<FPSPlayer>();
  if (PlayerPref::is_apply_chang) {
    if (eng::Object* gp = eng::World::instance().find("GP_Manager"))
      Ob_GPmanaer = gp->getComponent("GP_manager");
  }
}

float InputControl::directionAxis(bool negative, bool positive) {
  if (negative == positive) return 0;
  return positive ? 1.0f : -1.0f;
}

// Scales the length of the vector, not each axis, so the stick's direction is kept. With a dead
// zone of 0.15, a deflection of 0.5 becomes 0.35 / 0.85 = 0.41. The result is not capped: a length
// above 1 stays above 1.
eng::Vec2 InputControl::deadzoneRescale(eng::Vec2 v, float dz) {
  float m = std::sqrt(v.x * v.x + v.y * v.y);
  // The second test avoids dividing by zero when the dead zone is 0 and the stick is at rest.
  if (!(m >= dz) || m <= 0) return {0, 0};  // also NaN
  // A dead zone of 1 would make the divisor below 0.
  if (dz >= 1) return {0, 0};
  return v / m * ((m - dz) / (1 - dz));
}

// Half deflection gives a quarter of the full response, and fabs keeps the sign: -0.5 becomes
// -0.25 at 60 frames per second. At 30 frames per second each frame's value doubles, so the turn
// per second stays the same.
float InputControl::lookResponse(float v, float smoothDeltaTime, float fps) {
  return smoothDeltaTime * fps * v * std::fabs(v);
}

void InputControl::update() {
  PlayerPref::Range_AutoFire = range;
  FPSPlayer* player = FPSPlayerComponent.get();
  if (!player || player->restarting) {
    // The early return leaves the polled fields as they were. Without this, a trigger held at that
    // moment would read as held for the whole restart.
    fireHold = false;
    return;
  }
  const InputSource& in = InputSource::current();

  leftHold = in.button("Left");
  rightHold = in.button("Right");
  forwardHold = in.button("Forward");
  backHold = in.button("Back");
  moveXButton = directionAxis(leftHold, rightHold);
  moveYButton = directionAxis(backHold, forwardHold);

  // The gain takes the stick far past 1 on purpose of the clamp below: full movement is reached at
  // 0.2 of the rescaled range, which is a deflection of 0.15 + 0.2 * 0.85 = 0.32. Sprint has to be
  // tested on this unclamped vector, since moveX and moveY cannot exceed 1.
  moveInput =
      deadzoneRescale({in.axis("Joystick Move X"), in.axis("Joystick Move Y")}, deadzone) * stickMoveGain;
  // A small tolerance so that a stick at exactly the threshold (0.96 of the rescaled range) counts.
  sprintHold =
      std::sqrt(moveInput.x * moveInput.x + moveInput.y * moveInput.y) >= sprintStickMagnitude - 1e-4f;
  moveX = std::clamp(moveXButton + moveInput.x, -1.0f, 1.0f);
  moveY = std::clamp(moveYButton + moveInput.y, -1.0f, 1.0f);

  lookInput = deadzoneRescale({in.axis("Joystick Look X"), in.axis("Joystick Look Y")}, deadzone);
  float sdt = eng::Time::smoothDeltaTime();
  // Only the stick's share is scaled by frame time; the mouse value is added as it comes.
  lookX = in.axisRaw("Mouse X") + lookResponse(lookInput.x, sdt, lookResponseFps);
  lookY = in.axisRaw("Mouse Y") + lookResponse(lookInput.y, sdt, lookResponseFps);

  fireHold = in.axisRaw("Xbox R Trigger") > triggerThreshold || in.button("Fire");
  firePress = in.buttonDown("Fire");
  zoomHold = in.axisRaw("Xbox L Trigger") > triggerThreshold || in.button("Zoom");
  zoomPress = in.buttonDown("Zoom");

  // Direction pad: holds from the axes, presses on the first frame of each hold.
  float dx = in.axis("Xbox Dpad X"), dy = in.axis("Xbox Dpad Y");
  auto pad = [](bool hold, bool& latch, bool& press) {
    // The latch still holds the previous frame's state here, so it must be overwritten after the
    // press is worked out. Held for three frames, a direction gives press true, false, false.
    press = hold && !latch;
    latch = hold;
  };
  xboxDpadRightHold = dx > 0;
  xboxDpadLeftHold = dx < 0;
  xboxDpadUpHold = dy > 0;
  xboxDpadDownHold = dy < 0;
  pad(xboxDpadRightHold, xbdpRstate, xboxDpadRightPress);
  pad(xboxDpadLeftHold, xbdpLstate, xboxDpadLeftPress);
  pad(xboxDpadUpHold, xbdpUstate, xboxDpadUpPress);
  pad(xboxDpadDownHold, xbdpDstate, xboxDpadDownPress);

  mouseWheel = in.axis("Mouse Scroll Wheel");
  reloadPress = in.buttonDown("Reload");
  fireModePress = in.buttonDown("Fire Mode");
  jumpHold = in.button("Jump");
  jumpPress = in.buttonDown("Jump");
  crouchHold = in.button("Crouch");
  proneHold = in.button("Prone");
  leanLeftHold = in.button("Lean Left");
  leanRightHold = in.button("Lean Right");
  toggleCameraHold = in.button("Toggle Camera");
  toggleCameraDown = in.buttonDown("Toggle Camera");
  meleePress = in.buttonDown("Melee Attack");
  flashlightPress = in.buttonDown("Toggle Flashlight");
  holsterPress = in.buttonDown("Holster Weapon");
  dropPress = in.buttonDown("Drop Weapon");
  bulletTimePress = in.buttonDown("Bullet Time");
  deadzonePress = in.buttonDown("Toggle Deadzone Aiming");
  helpPress = in.buttonDown("Help");
  menuPress = in.buttonDown("Main Menu");
  pausePress = in.buttonDown("Pause");
  selectNextPress = in.buttonDown("Select Next Weapon");
  selectPrevPress = in.buttonDown("Select Previous Weapon");
  selectGrenPress = in.buttonDown("Select Next Grenade");
  static const char* kSelect[10] = {
      "Select Weapon 0", "Select Weapon 1", "Select Weapon 2", "Select Weapon 3", "Select Weapon 4",
      "Select Weapon 5", "Select Weapon 6", "Select Weapon 7", "Select Weapon 8", "Select Weapon 9"};
  for (int i = 0; i < 10; ++i) selectWeapPress[i] = in.buttonDown(kSelect[i]);

  // The grenade control does nothing without grenades.
  if (in.buttonDown("Throw Grenade") && PlayerPref::TotalGrenade > 0) {
    grenadeHold = true;
    // Lowers the flag again after grenadeHoldTime, however long the button is held. The method is
    // named by string, so a rename must be made here as well.
    invoke("grenadethrougDelay", grenadeHoldTime);
  }
  // Opposite direction buttons cancel to 0, so holding both does not count as moving.
  moveHold = moveX != 0 || moveY != 0;
  if (!pickupButton.empty() && in.buttonDown(pickupButton)) pickup();
}

// With the defaults, a tap at 0 s raises the use flags, smalldelay() ends the hold at 0.07 s and
// closes the gate, and ordalay() opens it again at 1.07 s. update() does not poll the use flags
// itself, so this chain drives them.
void InputControl::pickup() {
  if (!wait) return;
  useHold = true;
  usePress = true;
  invoke("smalldelay", pickupPressTime);
}

void InputControl::smalldelay() {
  // Taps are ignored from here until ordalay() runs.
  wait = false;
  useHold = false;
  usePressUp = true;
  invoke("ordalay", pickupDebounce);
}

void InputControl::ordalay() {
  wait = true;
}

// Lowers both fire flags, but only until the next full update() polls the fire controls again.
void InputControl::delyfiretrue() {
  fireHold = false;
  firePress = false;
}

// Raises both fire flags as if fire had just been pressed; the next update() overwrites them in
// the same way.
void InputControl::delayfirefalse() {
  fireHold = true;
  firePress = true;
}

void InputControl::grenadethrougDelay() {
  grenadeHold = false;
}
