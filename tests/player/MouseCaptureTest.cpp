// The desktop mouse is captured by a click into the view and freed by Esc or a pause.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Input.h"
#include "platform/render/RenderModule.h"
#include "player/MouseCapture.h"
#include "profile/PlayerPref.h"

TEST(MouseCapture, AClickCapturesEscOrAPauseFrees) {
  PlayerPref::resetToInitial();
  eng::Engine engine;
  eng::installRenderModule(engine);  // samples the devices every frame
  eng::World::instance().createEmpty("Player")->addComponent<MouseCapture>();
  auto frame = [&] { engine.frame(1.0f / 60); };
  auto click = [&] {
    eng::Input::injectMouseButton(0, true);
    frame();
    eng::Input::injectMouseButton(0, false);
    frame();
  };
  frame();
  EXPECT_FALSE(eng::Input::mouseCaptured());
  click();
  EXPECT_TRUE(eng::Input::mouseCaptured());
  eng::Input::injectKey("escape", true);
  frame();
  eng::Input::injectKey("escape", false);
  frame();
  EXPECT_FALSE(eng::Input::mouseCaptured());
  click();
  EXPECT_TRUE(eng::Input::mouseCaptured());
  eng::Time::setTimeScale(0);  // paused: the panel needs the pointer
  frame();
  EXPECT_FALSE(eng::Input::mouseCaptured());
  click();
  EXPECT_FALSE(eng::Input::mouseCaptured());
  eng::Time::setTimeScale(1);
}
