#pragma once
// The real mission scene, loaded headless on an in-memory profile, with helpers to drive it.
#include <gtest/gtest.h>

#include <string>

#include "mission/EnemyStandIn.h"
#include "mission/GP_manager.h"
#include "mission/MissionRun.h"
#include "player/FPSPlayer.h"
#include "player/WeaponBehavior.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/ProfileStore.h"
#include "profile/PlayerPref.h"

namespace missiontest {

class MissionScene : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override;
  void TearDown() override;

  // Chooses the mission (as the menu would), loads the mission scene and runs one frame; with
  // startOnly the components only start (the HUD as it is before any time has passed).
  void load(int mission = 1, int target = 10, bool startOnly = false);
  // Runs frames for `seconds` of real time at 60 frames per second.
  void run(float seconds);
  void frame() { engine_->frame(kDt); }

  GP_manager& gp();
  // Physics, navigation, tweens and the UI: what the intro and the content need to play out.
  void installPlayModules();
  FPSPlayer& player();
  WeaponBehavior& weapon();  // the weapon in hand
  void kill(int n = 1);
  eng::Object* find(const std::string& path);
  std::string label(const std::string& path);
  bool active(const std::string& path);
  // The report field as text ("" when unset).
  std::string reported(const std::string& field);

 private:
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace missiontest
