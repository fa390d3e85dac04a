#pragma once
// A profile file in a fresh folder, and a restart: the file closed and opened again with the input
// layer back at its defaults, as in a new run of the game.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/render/Input.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/TouchInput.h"
#include "player/DesktopMap.h"

class ControlsProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::ProfileStore::close();
    char tmpl[] = "/tmp/torvane-controls-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_TRUE(eng::ProfileStore::open((dir_ / "profile.db").string()));
    eng::Input::reset();
    eng::TouchInput::reset();
    eng::TouchInput::setDeviceInputEnabled(true);
    saved_ = eng::TouchInput::desktop();
  }
  void TearDown() override {
    eng::ProfileStore::close();
    eng::Input::reset();
    eng::TouchInput::reset();
    eng::TouchInput::desktop() = saved_;
    std::filesystem::remove_all(dir_);
  }
  void restart() {
    eng::ProfileStore::flush();
    eng::ProfileStore::close();
    ASSERT_TRUE(eng::ProfileStore::open((dir_ / "profile.db").string()));
    eng::TouchInput::reset();
    std::vector<eng::ContentError> errors;
    ASSERT_TRUE(DesktopMap::apply(errors)) << "a new run starts from the game's map";
  }
  // One input frame with the control held (a key, "mouse N" or "pad NAME"), then released.
  bool holds(const std::string& control, const std::string& button) {
    set(control, true);
    eng::Input::beginFrame();
    eng::TouchInput::sample();
    const bool held = eng::TouchInput::button(button);
    set(control, false);
    eng::Input::beginFrame();
    eng::TouchInput::sample();
    return held;
  }

 private:
  static void set(const std::string& c, bool down) {
    if (c.starts_with("mouse "))
      eng::Input::injectMouseButton(c[6] - '0', down);
    else if (c.starts_with("pad ")) {
      eng::Input::injectGamepadConnected(true);
      eng::Input::injectGamepadButton(c.substr(4), down);
    } else
      eng::Input::injectKey(c, down);
  }
  std::filesystem::path dir_;
  eng::DesktopBindings saved_;
};
