// Player movement rules: falling damage, the jump delay after landing, sprint toggling, stamina and
// drowning (driven directly, no physics world), then walking, jumping, falling and crouching on a
// real capsule body.
#include <gtest/gtest.h>

#include "../player/PlayerTestSupport.h"
#include "player/FPSRigidBodyWalker.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"

using playertest::Fixture;

namespace {
// A walker without a body: the rules alone. The player sits on the same object.
FPSRigidBodyWalker* bareWalker(Fixture& f) {
  // The object is inactive while its components are added, so removeTemplateRoot and the sibling
  // components are in place before it is switched on.
  eng::Object* o = eng::World::instance().createEmpty("FPS Player");
  o->setActive(false);
  f.in = o->addComponent<InputControl>();
  f.player = o->addComponent<FPSPlayer>();
  f.player->removeTemplateRoot = false;
  f.walker = o->addComponent<FPSRigidBodyWalker>();
  o->setActive(true);
  return f.walker;
}
}  // namespace

// The cases either side of the limit show two rules. 5.5 is still free, and above it the whole
// fall counts, not just the excess: 5.51 x 2 = 11.02, where charging the part above 5.5 would give
// 0.02.
TEST(WalkerRules, FallDamageAboveTheThresholdOnly) {
  Fixture f;
  FPSRigidBodyWalker* w = bareWalker(f);
  struct Case {
    float fall, damage;
  };
  for (Case c : {Case{2.0f, 0}, Case{5.5f, 0}, Case{5.51f, 11.02f}, Case{8.0f, 16.0f}, Case{20.0f, 40.0f}})
    EXPECT_NEAR(w->fallDamageFor(c.fall), c.damage, 1e-4) << c.fall;

  // A landing after a fall: exactly 5.5 costs nothing, 8.0 costs 16, water breaks any fall.
  auto landAfter = [&](float fall, bool water) {
    // Health goes back to 100 before each landing, so the returned difference is the cost of that
    // landing alone.
    f.player->hitPoints = 100;
    w->inWater = water;
    // The landing below is at height 0, so the start level is also the height of the fall.
    w->fallStartLevel = fall;
    w->land(0, eng::Time::time());
    return 100 - f.player->hitPoints;
  };
  EXPECT_FLOAT_EQ(landAfter(5.5f, false), 0);
  EXPECT_FLOAT_EQ(landAfter(8.0f, false), 16);
  EXPECT_FLOAT_EQ(landAfter(8.0f, true), 0);
  // A zero multiplier turns fall damage off: the same 8.0 fall that cost 16 now costs nothing.
  w->fallDamageMultiplier = 0;
  EXPECT_FLOAT_EQ(landAfter(8.0f, false), 0);
}

TEST(WalkerRules, JumpWaitsTheAntiBunnyHopDelayAfterLanding) {
  Fixture f;
  FPSRigidBodyWalker* w = bareWalker(f);
  // Landing at 10.0 puts the end of the delay between 10.34 and 10.36. The checks stay on either
  // side and avoid the exact edge, where float rounding would decide the result.
  w->landStartTime = 10.0f;
  EXPECT_FALSE(w->jumpDelayOver(10.0f));
  EXPECT_FALSE(w->jumpDelayOver(10.34f));
  EXPECT_TRUE(w->jumpDelayOver(10.36f));
}

TEST(WalkerRules, SprintModesTapAndHold) {
  Fixture f;
  FPSRigidBodyWalker* w = bareWalker(f);
  // The times below depend on this default: presses of 0.2 s and 0.1 s count as taps, one of 0.6 s
  // as a hold.
  ASSERT_FLOAT_EQ(w->sprintDelay, 0.4f);  // mode 2
  // Tap: toggles on and stays on after the release.
  w->sprintControl(true, 1.0f, 1);
  // Released 0.2 s after the press, under the 0.4 s limit, so the release leaves the sprint
  // running.
  w->sprintControl(false, 1.2f, 1);
  EXPECT_TRUE(w->sprintActive);
  // Tap again: toggles off.
  w->sprintControl(true, 2.0f, 1);
  // The sprint was already on when this press came, so the press turns it off and the short
  // release does not bring it back.
  w->sprintControl(false, 2.1f, 1);
  EXPECT_FALSE(w->sprintActive);
  // Hold longer than 0.4 s: sprints while held only.
  w->sprintControl(true, 3.0f, 1);
  // The button is still down from 3.0, so this call must not count as a second tap and toggle the
  // sprint off again.
  w->sprintControl(true, 3.5f, 1);
  EXPECT_TRUE(w->sprintActive);
  // The release comes 0.6 s after the press, past the 0.4 s limit, and therefore ends the sprint.
  w->sprintControl(false, 3.6f, 1);
  EXPECT_FALSE(w->sprintActive);
  // In bullet time the hold is measured in scaled seconds.
  w->sprintControl(true, 4.0f, 0.35f);
  w->sprintControl(false, 4.2f, 0.35f);  // 0.2 > 0.4 x 0.35
  EXPECT_FALSE(w->sprintActive);

  // Mode 0 sprints only while held, mode 1 toggles on every tap whatever the hold.
  w->sprintDelay = 0;
  w->sprintControl(true, 5.0f, 1);
  // With a delay of 0 even a 0.05 s press is a hold, so the release ends the sprint.
  w->sprintControl(false, 5.05f, 1);
  EXPECT_FALSE(w->sprintActive);
  w->sprintDelay = 999;
  w->sprintControl(true, 6.0f, 1);
  // Three seconds is still far below 999, so this counts as a tap. The sprint was off after the
  // mode 0 check, and the toggle leaves it on.
  w->sprintControl(false, 9.0f, 1);
  EXPECT_TRUE(w->sprintActive);
}

TEST(WalkerRules, StaminaRunsOutAfterFiveSecondsAndRefillsThreeSecondsAfterStopping) {
  Fixture f;
  FPSRigidBodyWalker* w = bareWalker(f);
  const float dt = 0.02f;
  float t = 0;
  w->sprintActive = true;
  // Stamina drains by one per second from 5, so 4.9 s of sprinting leaves about 0.1. The tolerance
  // of 0.03 covers the 0.02 s step by which the loop can overshoot.
  while (t < 4.9f) {
    w->updateStamina(true, dt, t);
    t += dt;
  }
  EXPECT_FALSE(w->staminaDepleted);
  EXPECT_NEAR(w->staminaForSprintAmt, 0.1f, 0.03f);
  // The limit of 6 s makes the test fail instead of looping forever if stamina never runs out.
  while (!w->staminaDepleted && t < 6) {
    w->updateStamina(true, dt, t);
    t += dt;
  }
  EXPECT_NEAR(t, 5.0f, 0.05f);
  // Running out ends the sprint inside updateStamina; the test has not called sprintControl at
  // all.
  EXPECT_FALSE(w->sprintActive);
  // The three-second wait is measured from the moment the walker recorded as the end of the
  // sprint, not from the test's own clock.
  float stopped = w->sprintStopTime;
  while (t < stopped + 2.95f) {
    w->updateStamina(false, dt, t);
    t += dt;
  }
  EXPECT_TRUE(w->staminaDepleted);
  // Just before the three seconds are over, stamina is still exactly 0: an exhausted player
  // regains nothing gradually and then gets the full 5 at once.
  EXPECT_FLOAT_EQ(w->staminaForSprintAmt, 0);
  while (t < stopped + 3.05f) {
    w->updateStamina(false, dt, t);
    t += dt;
  }
  EXPECT_FALSE(w->staminaDepleted);
  EXPECT_FLOAT_EQ(w->staminaForSprintAmt, 5.0f);
  // Not exhausted: refills continuously.
  w->updateStamina(true, 1.0f, t);
  // One second of sprinting took 5 down to 4, and half a second of rest gives 0.5 back without any
  // wait, hence 4.5.
  w->updateStamina(false, 0.5f, t + 1);
  EXPECT_FLOAT_EQ(w->staminaForSprintAmt, 4.5f);
}

TEST(WalkerRules, DrowningDamageFromFifteenSecondsEveryOneAndThreeQuarters) {
  Fixture f;
  FPSRigidBodyWalker* w = bareWalker(f);
  std::vector<float> hits;
  const float dt = 0.01f;
  float last = f.player->hitPoints;
  // Nineteen seconds hold exactly three hits, at 15, 16.75 and 18.5; a fourth would fall at 20.25.
  for (float t = 0; t < 19.0f; t += dt) {
    w->updateBreath(true, t);
    // Health is compared after each step, so the time stored is that of the step that dealt the
    // damage, with an error of up to one 0.01 s step.
    if (f.player->hitPoints < last) {
      EXPECT_FLOAT_EQ(last - f.player->hitPoints, 7.0f);
      hits.push_back(t);
      last = f.player->hitPoints;
    }
    // The drowning state starts well before the first damage at 15 s; from just after 10 s it must
    // hold on every step.
    if (t > 10.1f) {
      EXPECT_TRUE(w->drowning);
    }
  }
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[0], 15.0f, 0.011f);
  EXPECT_NEAR(hits[1], 16.75f, 0.011f);
  EXPECT_NEAR(hits[2], 18.5f, 0.011f);
  // A single update out of the water clears both flags.
  w->updateBreath(false, 19.0f);
  EXPECT_FALSE(w->drowning);
  EXPECT_FALSE(w->holdingBreath);
}

// ---- on a real body ----------------------------------------------------------------------------

TEST(WalkerBody, WalksAtWalkingSpeedOnFlatGround) {
  Fixture f(true);
  // Boxes are given by centre and full size, so a 1 m thick box centred at -0.5 has its top at
  // height 0.
  f.box("Ground", {0, -0.5f, 0}, {100, 1, 100}, "Stone");
  // The body starts 5 cm above its resting height of about 1.0 and gets 0.7 s to settle before
  // anything is measured.
  eng::Object* p = f.rig(true, {0, 1.05f, 0});
  f.seconds(0.7f);
  EXPECT_TRUE(f.walker->grounded);
  eng::Vec3 start = p->transform().position();
  f.input.press("Forward");
  f.seconds(2.0f);
  eng::Vec3 v = p->getComponent<eng::Rigidbody>()->velocity();
  EXPECT_NEAR(v.z, 4.0f, 0.3f);
  // Two seconds at 4 m/s would cover 8 m; the lower bound of 6.5 leaves room for speeding up from
  // rest.
  EXPECT_GT(p->transform().position().z - start.z, 6.5f);
  EXPECT_NEAR(p->transform().position().y, 1.0f, 0.1f);
  EXPECT_EQ(f.walker->groundTag, "Stone");
  f.input.release("Forward");
  f.seconds(0.5f);
  EXPECT_LT(std::abs(p->getComponent<eng::Rigidbody>()->velocity().z), 0.3f);
}

TEST(WalkerBody, JumpRisesLandsAndWaitsBeforeTheNext) {
  Fixture f(true);
  f.box("Ground", {0, -0.5f, 0}, {100, 1, 100});
  eng::Object* p = f.rig(true, {0, 1.05f, 0});
  f.seconds(0.7f);
  float y0 = p->transform().position().y;
  f.input.press("Jump");
  f.frames(1);
  f.input.release("Jump");
  float peak = y0;
  bool landed = false;
  float landedAt = 0;
  // At most 120 frames are tried, so a jump that never lands fails the assertion below instead of
  // hanging.
  for (int i = 0; i < 120 && !landed; ++i) {
    f.frames(1);
    peak = std::max(peak, p->transform().position().y);
    // The walker is also not jumping before take-off. Requiring a rise of 0.2 m first keeps those
    // early frames from being taken for the landing.
    if (!f.walker->jumping && peak > y0 + 0.2f) {
      landed = true;
      landedAt = eng::Time::time();
    }
  }
  ASSERT_TRUE(landed);
  EXPECT_GT(peak - y0, 0.3f);
  // A jump pressed right after landing is refused.
  f.frames(2);
  // Only a few frames have passed since landedAt, far less than the 0.34 s for which the rules
  // test above expects a refusal.
  f.input.press("Jump");
  f.frames(1);
  f.input.release("Jump");
  f.frames(1);
  EXPECT_FALSE(f.walker->jumping);
  while (eng::Time::time() - landedAt < 0.4f) f.frames(1);
  // By now 0.4 s have passed since the landing, beyond the delay, so the same press is accepted.
  f.input.press("Jump");
  f.frames(1);
  f.input.release("Jump");
  EXPECT_TRUE(f.walker->jumping);
}

TEST(WalkerBody, DropOfEightMetresCostsSixteen) {
  Fixture f(true);
  // The top of the ledge is at 7.5 + 0.5 = 8 m, which makes the drop to the ground 8 m.
  f.box("Ledge", {0, 7.5f, 0}, {4, 1, 4});
  f.box("Ground", {0, -0.5f, 0}, {100, 1, 100});
  eng::Object* p = f.rig(true, {0, 9.05f, 0});
  f.seconds(0.7f);
  f.input.press("Forward");
  // The ledge reaches 2 m from the start point, so a second of walking at about 4 m/s carries the
  // player over the edge.
  f.seconds(1.0f);
  f.input.release("Forward");
  f.seconds(2.0f);
  EXPECT_NEAR(p->transform().position().y, 1.0f, 0.1f);
  // 8 m x 2 = 16 damage, leaving 84 of 100. The tolerance allows for a measured height that is not
  // exactly 8.
  EXPECT_NEAR(f.player->hitPoints, 84.0f, 0.5f);
}

TEST(WalkerBody, CrouchUnderALowCeilingCannotStandUp) {
  Fixture f(true);
  f.box("Ground", {0, -0.5f, 0}, {100, 1, 100});
  f.box("Ceiling", {0, 1.95f, 6}, {4, 0.5f, 6});  // underside at 1.7 m
  eng::Object* p = f.rig(true, {0, 1.05f, 0});
  f.seconds(0.7f);
  f.input.press("Crouch");
  f.frames(1);
  f.input.release("Crouch");
  // Shrinking the capsule takes time, so its height is checked half a second after the key press.
  f.seconds(0.5f);
  EXPECT_TRUE(f.walker->crouched);
  EXPECT_LT(p->getComponent<eng::CapsuleCollider>()->height(), 1.3f);
  f.input.press("Forward");
  f.seconds(2.0f);
  f.input.release("Forward");
  f.seconds(0.3f);
  // The ceiling covers z from 3 to 9, so beyond 4 the capsule is well inside. Without this check
  // the last expectation could be tested in the open.
  ASSERT_GT(p->transform().position().z, 4.0f);  // under the ceiling
  // The same button toggles the crouch, so this second press is a request to stand up.
  f.input.press("Crouch");
  f.frames(1);
  f.input.release("Crouch");
  f.frames(5);
  EXPECT_TRUE(f.walker->crouched);  // no room to stand
}

TEST(WalkerBody, DroppingProneIsTimed) {
  // Armed characters do not hear shots for a moment after the player drops to the ground.
  Fixture f(true);
  f.box("Ground", {0, -0.5f, 0}, {100, 1, 100});
  f.rig(true, {0, 1.05f, 0});
  f.seconds(0.7f);
  // Zero means that the player has not dropped yet.
  EXPECT_EQ(f.walker->dropTime, 0);
  f.input.press("Prone");
  f.frames(1);
  f.input.release("Prone");
  f.frames(2);
  ASSERT_TRUE(f.walker->prone);
  // The drop is stamped with the game time of the frame that handled the press, a few frames
  // before this check.
  EXPECT_NEAR(f.walker->dropTime, eng::Time::time(), 0.05f);
}
