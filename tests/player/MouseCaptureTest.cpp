// The desktop mouse is captured by a click into the view and freed by Esc or a pause.
#include <gtest/gtest.h>

#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Input.h"
#include "platform/render/RenderModule.h"
#include "platform/core/StateReset.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIModule.h"
#include "player/MouseCapture.h"
#include "profile/PlayerPref.h"

TEST(MouseCapture, AClickCapturesEscOrAPauseFrees) {
  eng::resetProcessState();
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

namespace {
class HideSelf : public eng::Component {
  TORVANE_COMPONENT(HideSelf, eng::Component)
 public:
  void Hide() { gameObject().setActive(false); }
  static void describe(eng::ClassBuilder<HideSelf>& c) { c.op("Hide", &HideSelf::Hide); }
};
TORVANE_REGISTER_COMPONENT(HideSelf)
}  // namespace

TEST(MouseCapture, AClickOnAControlIsTheControlsEvenWhenItHidesItself) {
  // A full-screen button that hides itself when clicked (as the intro's skip button does): the
  // click must not also capture the mouse for looking.
  eng::resetProcessState();
  eng::Engine engine;
  eng::installRenderModule(engine);
  eng::installUIModule(engine);
  std::vector<eng::ContentError> errors;
  eng::Object* canvas = eng::Content::instance().buildFromText(R"({
    "name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
    "children": [{"name": "Skip", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "HideSelf"},
      {"type": "UIButton", "onClick": [{"target": "/Canvas/Skip", "call": "HideSelf.Hide"}]}]}]
  })", "test", errors);
  ASSERT_NE(canvas, nullptr) << (errors.empty() ? "" : errors[0].text());
  eng::World::instance().adopt(canvas, nullptr, true);
  eng::World::instance().createEmpty("Player")->addComponent<MouseCapture>();
  eng::Input::injectMousePosition({640, 360});
  engine.frame(1.0f / 60);
  eng::Input::injectMouseButton(0, true);
  eng::Input::injectMouseButton(0, false);  // press and release within one frame
  engine.frame(1.0f / 60);
  engine.frame(1.0f / 60);
  EXPECT_FALSE(canvas->transform().find("Skip")->gameObject().activeSelf());  // the click reached it
  EXPECT_FALSE(eng::Input::mouseCaptured());
}

TEST(MouseCapture, TheClickThatCapturesIsNotAShot) {
  eng::resetProcessState();
  eng::Engine engine;
  eng::installRenderModule(engine);
  eng::installUIModule(engine);  // the touch-control layer reads the mouse
  eng::World::instance().createEmpty("Player")->addComponent<MouseCapture>();
  auto frame = [&] { engine.frame(1.0f / 60); };
  frame();
  int fireFrames = 0;
  eng::Input::injectMouseButton(0, true);  // held for a while: it captures, and keeps being held
  for (int i = 0; i < 30; ++i) {
    frame();
    fireFrames += eng::TouchInput::button("Fire");
  }
  eng::Input::injectMouseButton(0, false);
  frame();
  EXPECT_TRUE(eng::Input::mouseCaptured());
  EXPECT_EQ(fireFrames, 0);
  // Captured, a quick click (pressed and released between two frames) is one shot.
  int downs = 0;
  eng::Input::injectMouseButton(0, true);
  eng::Input::injectMouseButton(0, false);
  for (int i = 0; i < 3; ++i) {
    frame();
    fireFrames += eng::TouchInput::button("Fire");
    downs += eng::TouchInput::buttonDown("Fire");
  }
  EXPECT_EQ(fireFrames, 1);
  EXPECT_EQ(downs, 1);
  eng::Input::setMouseCaptured(false);
}
