// Field of view of the sights: hip, aiming, sprinting, the sniper scope and the weapon camera.
#include <gtest/gtest.h>

#include "WeaponTestSupport.h"
#include "platform/render/Camera.h"
#include "player/Ironsights.h"
#include "profile/PlayerPref.h"

using namespace weapontest;

namespace {
// Drives the sights by hand: stepFov gets made-up inputs at a fixed frame rate, and the results
// are read from the rig's two cameras.
struct Sights {
  Rig rig;
  Ironsights* is = nullptr;
  WeaponBehavior* w = nullptr;
  Sights() {
    w = rig.loneWeapon();
    w->zoom.zoomFOV = 40;
    w->readyTime = 0.6f;
    is = rig.player->addComponent<Ironsights>();
    is->awake();  // the player object stays inactive in the rig
    is->WeaponBehaviorComponent = w;
  }
  Ironsights::Inputs in(bool zoomed, bool sprinting = false) const {
    Ironsights::Inputs i;
    i.zoomed = zoomed;
    i.sprinting = sprinting;
    // Ten seconds after the weapon switch the 0.6 s ready time is long over, so it does not hold
    // back aiming unless a test changes these values.
    i.now = 10;
    i.switchTime = 0;
    i.currentWeapon = 2;
    return i;
  }
  float glide(const Ironsights::Inputs& i, float seconds = 1.5f) {
    // Fixed steps of a sixtieth of a second: the default 1.5 s makes 90 of them, enough for the
    // glide to settle within 0.05 degrees.
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) is->stepFov(i, 1 / 60.0f);
    return rig.camera->getComponent<eng::Camera>()->fieldOfView;
  }
  float weaponFov() const { return rig.weaponCamera->getComponent<eng::Camera>()->fieldOfView; }
};
}  // namespace

TEST(Ironsights, FieldOfViewGlidesToTheWeaponsZoomAndBackOrToSprint) {
  Sights s;
  PlayerPref::CurrentWeaponName = "AK47";
  EXPECT_NEAR(s.glide(s.in(false)), 75, 0.05);
  EXPECT_NEAR(s.glide(s.in(true)), 40, 0.05);
  // The weapon camera is kept 20 degrees narrower than the main one: 40 - 20 here, and 85 - 20 =
  // 65 in the sprint.
  EXPECT_NEAR(s.weaponFov(), 20, 0.05);
  EXPECT_NEAR(s.glide(s.in(false)), 75, 0.05);
  EXPECT_NEAR(s.glide(s.in(false, true)), 85, 0.05);
  EXPECT_NEAR(s.weaponFov(), 65, 0.05);
  // Halfway through a glide the weapon camera still sits 20 below.
  s.glide(s.in(true), 0.05f);
  // Three steps are not enough to get from 85 to 40, so the main camera must lie strictly between
  // the two.
  float main = s.rig.camera->getComponent<eng::Camera>()->fieldOfView;
  EXPECT_GT(main, 40);
  EXPECT_LT(main, 85);
  EXPECT_FLOAT_EQ(s.weaponFov(), main - 20);
}

TEST(Ironsights, SniperFollowsTheScopeZoomAndAReloadEndsThePose) {
  Sights s;
  PlayerPref::CurrentWeaponName = "Sniper";
  PlayerPref::Fov = 25;
  // The sniper takes its target from PlayerPref::Fov; the weapon's own zoomFOV of 40 is not used.
  EXPECT_FLOAT_EQ(s.is->fovTarget(s.in(true)), 25);
  PlayerPref::Fov = 12;  // the scope slider moved
  EXPECT_FLOAT_EQ(s.is->fovTarget(s.in(true)), 12);
  s.is->reloading = true;
  EXPECT_FALSE(s.is->aimingPoseHolds(s.in(true)));
  // Zoom is still requested, but without the aiming pose the target falls back to the hip value of
  // 75.
  EXPECT_FLOAT_EQ(s.is->fovTarget(s.in(true)), 75);
}

TEST(Ironsights, NoAimingPoseDuringTheReadyTimeOrLateInTheSprintAnimation) {
  Sights s;
  Ironsights::Inputs i = s.in(true);
  i.now = 0.5f;  // 0.5 s after the switch, ready time 0.6 s
  EXPECT_FALSE(s.is->aimingPoseHolds(i));
  i.now = 0.7f;
  EXPECT_TRUE(s.is->aimingPoseHolds(i));
  // The ready time is over here, so the sprint animation alone is what refuses the pose. It is
  // reset below so that the weapon 0 check stands on its own.
  s.is->gunAnimTime = 0.4f;
  EXPECT_FALSE(s.is->aimingPoseHolds(i));
  s.is->gunAnimTime = 0;
  i.currentWeapon = 0;
  EXPECT_FALSE(s.is->aimingPoseHolds(i));
}
