// The input mapping: direction buttons, the move stick's dead zone and sprint threshold, the grenade
// gate, the pick-up control's debounce and the look sensitivity rules.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerTestSupport.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/SmoothMouseLook.h"
#include "profile/PlayerPref.h"

using playertest::Fixture;

TEST(InputControl, DirectionButtonsCancelEachOther) {
  // The first argument is the negative direction and the second the positive one; both together
  // give 0, the same as neither.
  EXPECT_EQ(InputControl::directionAxis(true, true), 0);
  EXPECT_EQ(InputControl::directionAxis(false, false), 0);
  EXPECT_EQ(InputControl::directionAxis(true, false), -1);
  EXPECT_EQ(InputControl::directionAxis(false, true), 1);

  // The same rule through a real frame: left and right cancel on X while forward still drives Y.
  Fixture f;
  f.rig(false);
  f.input.press("Left");
  f.input.press("Right");
  f.input.press("Forward");
  f.frames(1);
  EXPECT_EQ(f.in->moveXButton, 0);
  EXPECT_EQ(f.in->moveX, 0);
  EXPECT_EQ(f.in->moveY, 1);
}

TEST(InputControl, MoveStickDeadZoneFullSpeedAndSprintThreshold) {
  struct Case {
    float stick;
    float moveInput;  // magnitude after rescale and gain
    float moveY;
    bool sprint;
  };
  // The first 0.15 of the stick is dead, the rest is stretched to the full range and multiplied by
  // 5: 0.32 gives (0.32 - 0.15) / 0.85 x 5 = 1.0. moveY stops at 1 however far moveInput goes, and
  // sprinting starts between 0.96 and 0.97.
  const Case cases[] = {
      {0.10f, 0.0f, 0.0f, false},    {0.15f, 0.0f, 0.0f, false},   {0.32f, 1.0f, 1.0f, false},
      {0.96f, 4.7647f, 1.0f, false}, {0.97f, 4.8235f, 1.0f, true}, {1.0f, 5.0f, 1.0f, true},
  };
  Fixture f;
  f.rig(false);
  for (const Case& c : cases) {
    // Along a diagonal too: the rescale works on the magnitude, not per axis.
    for (bool diagonal : {false, true}) {
      // Scaling both axes by the root of one half keeps the diagonal magnitude equal to the
      // straight one, so one expected value serves both.
      float k = diagonal ? std::sqrt(0.5f) : 1.0f;
      f.input.axes["Joystick Move X"] = diagonal ? c.stick * k : 0;
      f.input.axes["Joystick Move Y"] = c.stick * k;
      f.frames(1);
      float m = std::sqrt(f.in->moveInput.x * f.in->moveInput.x + f.in->moveInput.y * f.in->moveInput.y);
      EXPECT_NEAR(m, c.moveInput, 1e-3) << "stick " << c.stick << " diagonal " << diagonal;
      EXPECT_EQ(f.in->sprintHold, c.sprint) << "stick " << c.stick;
      // On a diagonal part of the deflection goes to X, so the table's moveY applies to the
      // straight push only.
      if (!diagonal) {
        EXPECT_NEAR(f.in->moveY, c.moveY, 1e-4) << "stick " << c.stick;
      }
    }
  }
}

TEST(InputControl, GrenadeButtonNeedsGrenadesAndDropsAfterATenth) {
  Fixture f;
  f.rig(false);
  PlayerPref::TotalGrenade = 0;
  f.input.press("Throw Grenade");
  f.frames(1);
  EXPECT_FALSE(f.in->grenadeHold);
  // Releasing the button and running a frame makes the next press a new one; otherwise it would be
  // the same hold continuing.
  f.input.release("Throw Grenade");
  f.frames(1);
  PlayerPref::TotalGrenade = 2;
  f.input.press("Throw Grenade");
  f.frames(1);
  EXPECT_TRUE(f.in->grenadeHold);
  // The button stays down from here on. After 0.05 s the hold still stands, and after another 0.07
  // s it has ended by itself, past the tenth of a second.
  f.seconds(0.05f);
  EXPECT_TRUE(f.in->grenadeHold);
  f.seconds(0.07f);
  EXPECT_FALSE(f.in->grenadeHold);
}

TEST(InputControl, PickupTapIsShortAndASecondTapWithinASecondIsIgnored) {
  Fixture f;
  f.rig(false);
  f.in->pickup();
  // pickup() sets the press at once, without waiting for a frame.
  EXPECT_TRUE(f.in->useHold);
  EXPECT_TRUE(f.in->usePress);
  f.seconds(0.1f);  // the 0.07 s press has ended
  EXPECT_FALSE(f.in->useHold);
  EXPECT_TRUE(f.in->usePressUp);
  f.seconds(0.5f);
  f.in->pickup();  // 0.6 s after the first tap: ignored
  EXPECT_FALSE(f.in->useHold);
  f.seconds(0.6f);  // 1.2 s: accepted again
  f.in->pickup();
  EXPECT_TRUE(f.in->useHold);
}

TEST(InputControl, RestartingPlayerFreezesInputAndReleasesFire) {
  Fixture f;
  f.rig(false);
  f.input.press("Fire");
  f.input.press("Forward");
  f.frames(1);
  EXPECT_TRUE(f.in->fireHold);
  EXPECT_EQ(f.in->moveY, 1);
  // Fire and Forward are both still held down. Fire is dropped all the same, while the movement
  // value keeps what it had.
  f.player->restarting = true;
  // A distinctive number, so that finding it in Range_AutoFire shows that range was copied there.
  f.in->range = 321;
  f.frames(1);
  EXPECT_FALSE(f.in->fireHold);
  EXPECT_EQ(f.in->moveY, 1);  // frozen, not re-read
  EXPECT_EQ(PlayerPref::Range_AutoFire, 321);
}

TEST(SmoothMouseLook, ScopeSensitivityTableAndSettingsValue) {
  struct Case {
    int fov;
    float expected;
  };
  // Each value appears at the edges of its step, such as 4 and 5 or 13 and 14. Above 25 the table
  // no longer applies and the second argument, 3.3, comes back unchanged.
  const Case table[] = {{1, 0.1f},  {4, 0.1f},  {5, 0.2f},  {8, 0.2f},  {9, 0.3f},  {13, 0.3f}, {14, 0.4f},
                        {15, 0.5f}, {16, 0.6f}, {17, 0.7f}, {18, 0.7f}, {19, 0.8f}, {20, 0.8f}, {21, 0.8f},
                        {22, 0.9f}, {24, 0.9f}, {25, 1.0f}, {26, 3.3f}, {30, 3.3f}};
  for (const Case& c : table)
    EXPECT_FLOAT_EQ(SmoothMouseLook::scopeSensitivity(c.fov, 3.3f), c.expected) << c.fov;

  SmoothMouseLook look;  // not in a scene: the rule alone
  look.sensitivity = 4;
  look.sensitivityAmt = 2.5f;
  EXPECT_FLOAT_EQ(look.currentSensitivity(true, 20, 9.0f), 0.8f);  // whatever the slider says
  // A field of view of 30 lies beyond the scope table, so the stored sensitivityAmt of 2.5 is
  // returned and the slider's 9.0 is ignored.
  EXPECT_FLOAT_EQ(look.currentSensitivity(true, 30, 9.0f), 2.5f);  // keeps the previous value
  // Without the scope the result is the base sensitivity plus the slider value: 4 + 1.5 = 5.5.
  EXPECT_FLOAT_EQ(look.currentSensitivity(false, 20, 1.5f), 5.5f);
}

TEST(SmoothMouseLook, PitchIsClampedAndYawWraps) {
  SmoothMouseLook look;
  look.sensitivityAmt = 1;
  look.applyLook(0, 200, 1);
  EXPECT_FLOAT_EQ(look.rotationY, 85);
  // The clamped value is what is stored: from 85 a turn of -500 goes straight to the lower limit.
  look.applyLook(0, -500, 1);
  EXPECT_FLOAT_EQ(look.rotationY, -85);
  look.applyLook(350, 0, 1);
  look.applyLook(20, 0, 1);
  // 350 + 20 = 370 wraps round to 10.
  EXPECT_FLOAT_EQ(look.rotationX, 10);
  look.invertVerticalLook = true;
  // Pitch restarts from the middle, so the inverted turn of 10 shows as exactly -10 and not as a
  // clamped limit.
  look.rotationY = 0;
  look.applyLook(0, 10, 1);
  EXPECT_FLOAT_EQ(look.rotationY, -10);
  look.applyLook(0, 10, 0);  // stopped time turns nothing
  EXPECT_FLOAT_EQ(look.rotationY, -10);
}
