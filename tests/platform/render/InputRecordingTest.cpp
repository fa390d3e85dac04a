// The frame-event hook of the device layer: the text of every kind of event reads back to the same
// state, and a hook that replaces the events replaces what the frame sees (a replay).
#include <gtest/gtest.h>

#include "platform/render/Input.h"

namespace {

using eng::Input;
using eng::TouchPhase;
using eng::Vec2;

void queueOneOfEach() {
  Input::injectWindowSize(1920, 1080);
  Input::injectFocus(false);
  Input::injectKey("w", true);
  Input::injectKey("left shift", true);
  Input::injectMousePosition({640.25f, 360.5f});
  Input::injectMouseMotion({0.1f, -3.0f});
  Input::injectMouseButton(1, true);
  Input::injectWheel({0, -1});
  Input::injectTouch(7, {100.0f / 3, 200}, TouchPhase::Began);
  Input::injectGamepadConnected(true);
  Input::injectGamepadAxis("leftx", -0.123456789f);
  Input::injectGamepadButton("a", true);
}

struct Seen {
  int w, h;
  bool focused, key, shift, right, pad, a;
  Vec2 mouse, delta, wheel, touch;
  float axis;
  bool operator==(const Seen&) const = default;
};

Seen seen() {
  const auto& t = Input::touches();
  return {Input::windowWidth(),
          Input::windowHeight(),
          Input::windowFocused(),
          Input::keyDown("w"),
          Input::key("left shift"),
          Input::mouseButtonDown(1),
          Input::gamepadConnected(),
          Input::gamepadButtonDown("a"),
          Input::mousePosition(),
          Input::mouseDelta(),
          Input::wheel(),
          t.empty() ? Vec2(-1) : t[0].position,
          Input::gamepadAxis("leftx")};
}

TEST(InputRecording, RecordedEventsReadBackToTheSameFrame) {
  Input::reset();
  std::vector<std::string> recorded;
  Input::setFrameEventHook([&](std::vector<std::string>& ev) { recorded = ev; });
  queueOneOfEach();
  Input::beginFrame();
  const Seen live = seen();
  ASSERT_EQ(recorded.size(), 12u);

  Input::reset();
  Input::injectKey("x", true);  // what the devices sent this time is replaced by the record
  Input::setFrameEventHook([&](std::vector<std::string>& ev) { ev = recorded; });
  Input::beginFrame();
  EXPECT_EQ(seen(), live);
  EXPECT_FALSE(Input::key("x"));

  // A line that does not read is dropped (with a log line), the rest still applies.
  Input::reset();
  Input::setFrameEventHook([](std::vector<std::string>& ev) {
    ev = {"0 9999 1 0x0p+0 0x0p+0 0 0", "junk", "0 26 1 0x0p+0 0x0p+0 0 0"};
  });
  Input::beginFrame();
  EXPECT_TRUE(Input::key("w"));
  Input::setFrameEventHook(nullptr);
  Input::reset();
}

}  // namespace
