#pragma once
// The real menu scene, loaded headless on an in-memory profile, with helpers to drive it. Built on
// the mission scene's fixture (engine, profile and reset), so a test may go on into a mission.
#include <string>

#include "menu/MM_manager.h"
#include "mission/MissionSceneFixture.h"

namespace menutest {

class MenuScene : public missiontest::MissionScene {
 protected:
  void SetUp() override;

  // Loads the menu scene and runs one frame (the controller's start-up).
  void load();
  MM_manager& mm();
  bool shown(const std::string& path);  // active in the hierarchy
  bool click(const std::string& path);
  // A press and release of the device's back key (two frames).
  void backKey();
  std::string status();
  std::string scene();

  // Paths into the scene.
  static std::string shop(const std::string& rest) { return "/Menu_main/Shop/" + rest; }
  static std::string card(int mission);
};

}  // namespace menutest
