// The view after recoil and pain: the camera's own kick springs back to rest, roll included, and
// only the view climb that each shot folds into the aim stays. Every weapon of the store, in the
// real mission scene with its content values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "mission/LevelZombieInfo.h"
#include "mission/MissionSceneFixture.h"
#include "player/CameraControl.h"
#include "player/InputSource.h"
#include "player/SmoothMouseLook.h"

namespace missiontest {
namespace {

class FireButton : public InputSource {
 public:
  bool held = false, down = false;
  bool button(std::string_view n) const override { return n == "Fire" && held; }
  bool buttonDown(std::string_view n) const override { return n == "Fire" && down; }
  float axis(std::string_view) const override { return 0; }
};

float angleFromRest(const eng::Quat& q) {
  float w = std::min(1.0f, std::fabs(q.w));
  return 2.0f * std::acos(w) * 180.0f / 3.14159265f;
}

class ViewRecoil : public MissionScene {
 protected:
  void SetUp() override {
    MissionScene::SetUp();
    LevelZombieInfo::skipIntro = true;
    installPlayModules();
    previous_ = InputSource::setCurrent(&fire_);
  }
  void TearDown() override {
    InputSource::setCurrent(previous_);
    LevelZombieInfo::skipIntro = false;
    MissionScene::TearDown();
  }
  eng::Object& camera() { return *find("/FPS Camera/Main Camera"); }
  SmoothMouseLook& look() { return *find("/FPS Camera")->getComponent<SmoothMouseLook>(); }
  eng::Vec3 view() { return CameraControl::viewAngles(camera().transform().rotation()); }

  // One frame with the trigger as given; adds the Part's bounds of this frame's view climb.
  void step(bool trigger, WeaponBehavior& w) {
    fire_.down = trigger && !fire_.held;
    fire_.held = trigger;
    const int before = w.shotsMade();
    frame();
    fire_.down = false;
    for (int s = before; s < w.shotsMade(); ++s) {
      const WeaponKickRecord& k = w.kick;
      if (!k.useViewClimb) continue;
      // The kick of the n-th shot of a run sees n rounds just fired.
      const int n = w.bulletsJustFired;
      float f = 1;
      if (k.useRecoilIncrease)
        f = (n > k.shotsBeforeRecoil ? std::pow(float(n + 1 - k.shotsBeforeRecoil), 1.2f) / k.viewKickIncrease
                                     : 1.2f) /
            6.0f;
      const float perUp = k.kickUpAmt * 0.125f * k.viewClimbUp * f;
      climbMin_ += 1.5f * perUp;
      climbMax_ += 2.0f * perUp;
    }
  }

  FireButton fire_;
  const InputSource* previous_ = nullptr;
  float climbMin_ = 0, climbMax_ = 0;
};

TEST_F(ViewRecoil, ABurstOfEveryWeaponLeavesTheCameraAtRestAndOnlyTheViewClimb) {
  struct Case {
    int storeIndex;
    const char* name;
    float holdSeconds;  // automatic weapons: the trigger held; others: presses
    int presses;
  } cases[] = {
      {0, "Sniper", 0, 2}, {1, "M1911", 0, 6}, {2, "Shotgun", 0, 3}, {3, "AK47", 3, 0},
      {4, "M4", 0, 8},     {5, "MP5", 3, 0},   {6, "FNP", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPref::primarygun = c.storeIndex;
    load(1);
    ASSERT_EQ(PlayerPref::CurrentWeaponName, c.name);
    run(1.0f);  // drawn and ready
    WeaponBehavior& w = weapon();
    climbMin_ = climbMax_ = 0;
    const int shots0 = w.shotsMade();
    if (c.holdSeconds > 0) {
      for (int i = 0; i < static_cast<int>(c.holdSeconds * 60); ++i) step(true, w);
    } else {
      const int gap = static_cast<int>((w.fireRate + 0.1f) * 60) + 1;
      for (int p = 0; p < c.presses; ++p) {
        for (int i = 0; i < 3; ++i) step(true, w);
        for (int i = 0; i < gap; ++i) step(false, w);
      }
    }
    step(false, w);
    const int shots = w.shotsMade() - shots0;
    EXPECT_GE(shots, c.holdSeconds > 0 ? 25 : c.presses);
    const float atRelease = angleFromRest(camera().transform().localRotation());
    run(1.0f);
    const eng::Vec3 v = view();
    EXPECT_LT(angleFromRest(camera().transform().localRotation()), 0.05f)
        << "kick of " << atRelease << " degrees left on the camera";
    EXPECT_NEAR(v.z, 0, 0.05f) << "roll";
    EXPECT_NEAR(v.x, look().rotationY + look().recoilY, 0.05f) << "the view is where the aim is";
    EXPECT_GE(v.x, climbMin_ - 0.01f);
    EXPECT_LE(v.x, climbMax_ + 0.01f);
    std::printf("  %-8s %2d shots: view climb %6.2f deg (bounds %.2f..%.2f)\n", c.name, shots, v.x, climbMin_,
                climbMax_);
    eng::World::instance().clearAll();
  }
}

TEST_F(ViewRecoil, ManyHitsLeaveTheViewWhereItWas) {
  load(1);
  run(0.5f);
  FPSPlayer& p = player();
  p.invulnerable = true;
  for (int i = 0; i < 20; ++i) {
    p.ApplyDamage(12, nullptr, false);
    run(0.1f);
  }
  EXPECT_GT(angleFromRest(camera().transform().localRotation()), 0.5f) << "the jolts show";
  run(1.0f);
  const eng::Vec3 v = view();
  EXPECT_LT(angleFromRest(camera().transform().localRotation()), 0.05f);
  EXPECT_NEAR(v.x, 0, 0.05f);
  EXPECT_NEAR(v.z, 0, 0.05f);
  // A jolt taken just as a panel stops the game settles all the same.
  p.ApplyDamage(12, nullptr, false);
  eng::Time::setTimeScale(0);
  run(1.0f);
  EXPECT_LT(angleFromRest(camera().transform().localRotation()), 0.05f) << "with the game stopped";
}

}  // namespace
}  // namespace missiontest
