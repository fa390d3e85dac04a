#pragma once
// The real menu scene, loaded headless on an in-memory profile, with helpers to drive it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menu/MM_manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace menutest {

class MenuScene : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override;
  void TearDown() override;

  // Loads the menu scene and runs one frame (the controller's start-up).
  void load();
  void run(float seconds);
  void frame();
  MM_manager& mm();
  eng::Object* find(const std::string& path);
  std::string label(const std::string& path);
  bool shown(const std::string& path);  // active in the hierarchy
  bool click(const std::string& path);
  // A press and release of the device's back key (two frames).
  void backKey();
  std::string status();
  std::string scene();

  // Paths into the scene.
  static std::string shop(const std::string& rest) { return "/Menu_main/Shop/" + rest; }
  static std::string card(int mission);

 private:
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace menutest
