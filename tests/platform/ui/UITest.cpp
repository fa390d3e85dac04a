/*
 * Drives the UI with injected input and a fixed screen size: a canvas is built from JSON text, the
 * engine is stepped frame by frame, and results are read from a receiver component, the widgets
 * and the TouchInput state. Tests inject input, run a frame and then check, because button edges
 * are reported per frame. Input, TouchInput, the screen size override and the automatic animation
 * flag are static state shared by the tests, so the fixture sets them up before each test and puts
 * them back afterwards. Widget bindings in the JSON reach the receiver by object path and
 * operation name.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImGuiLayer.h"
#include "platform/ui/PanelAnimator.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIModule.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIToggle.h"

namespace uitest {
// Receives button, toggle and slider calls.
class Receiver : public eng::Component {
  TORVANE_COMPONENT(Receiver, eng::Component)
 public:
  // Every operation appends its name and argument as text, so one comparison checks which calls
  // ran, with what values and in what order.
  std::vector<std::string> calls;
  void Hit(int v) { calls.push_back("Hit " + std::to_string(v)); }
  void Flag(bool v) { calls.push_back(std::string("Flag ") + (v ? "on" : "off")); }
  // The cast drops any fraction. The slider in the HUD uses whole numbers, so nothing is lost: 8.0
  // is logged as "Level 8".
  void Level(float v) { calls.push_back("Level " + std::to_string(static_cast<int>(v))); }
  void Pick() { calls.push_back("Pick"); }
  static void describe(eng::ClassBuilder<Receiver>& c) {
    c.op("Hit", &Receiver::Hit)
        .op("Flag", &Receiver::Flag)
        .op("Level", &Receiver::Level)
        .op("Pick", &Receiver::Pick);
  }
};
TORVANE_REGISTER_COMPONENT(Receiver)
}  // namespace uitest

namespace {
using namespace eng;

// A HUD: full-screen backdrop, a centred 200 x 100 button over it, a toggle, a slider, an on-screen
// touch button, and a hidden sliding panel.
const char* kHud = R"({
  "name": "Canvas",
  "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "touchControls": true}],
  "children": [
    {"name": "Receiver", "components": [{"type": "Receiver"}]},
    {"name": "Backdrop", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                        {"type": "UIImage", "color": [0, 0, 0, 0.5]}]},
    {"name": "Btn", "components": [
        {"type": "UIRect", "sizeDelta": [200, 100]},
        {"type": "UIButton", "onClick": [{"target": "/Canvas/Receiver", "call": "Receiver.Hit", "argument": "7"}]}],
     "children": [{"name": "Label", "components": [{"type": "UIText", "text": "Fire（1，2）", "alignment": "middleCenter"}]}]},
    {"name": "Toggle", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [10, 10], "sizeDelta": [40, 40]},
        {"type": "UIToggle", "onValueChanged": [{"target": "/Canvas/Receiver", "call": "Flag", "passValue": true}]}]},
    {"name": "Slider", "components": [
        {"type": "UIRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [0, 0], "sizeDelta": [400, 40]},
        {"type": "UISlider", "minValue": 0, "maxValue": 10, "wholeNumbers": true,
         "onValueChanged": [{"target": "/Canvas/Receiver", "call": "Receiver.Level", "passValue": true}]}]},
    {"name": "Use", "components": [
        {"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 100]},
        {"type": "TouchButton", "buttonName": "Use", "onDown": [{"target": "/Canvas/Receiver", "call": "Receiver.Pick"}]}]},
    {"name": "Panel", "active": false, "components": [
        {"type": "UIRect", "sizeDelta": [300, 200], "anchoredPosition": [0, 0]},
        {"type": "PanelAnimator", "from": "left", "duration": 0.5, "ease": "linear"}]}
  ]
})";

// Builds the HUD afresh for each test. The expected pixel positions in the tests follow from the
// 1280 x 720 screen, which equals the canvas's reference size, so one layout unit is one pixel
// unless a test changes the override.
struct UIFixture : ::testing::Test {
  Engine engine;
  Object* canvas = nullptr;
  uitest::Receiver* rx = nullptr;
  // A small desktop map of this fixture's own (the engine names no buttons or axes by itself).
  static DesktopBindings fixtureMap() {
    DesktopBindings d;
    // Escape is listed twice on purpose of the tests: one key drives both Pause and Cancel. The f
    // key shares the name Use with the on-screen control, so either source can press it.
    d.keys = {{"r", "Reload"}, {"left shift", "Sprint"}, {"escape", "Pause"}, {"escape", "Cancel"}, {"f", "Use"}};
    d.padButtons = {{"a", "Jump"}};
    d.moveXAxis = "Joystick Move X";
    d.moveYAxis = "Joystick Move Y";
    d.sprintButton = "Sprint";
    d.primaryButton = "Fire";
    d.secondaryButton = "Zoom";
    d.clampedAxes = {"Joystick"};
    return d;
  }
  void SetUp() override {
    Input::reset();
    // desktop() returns the live map by reference, so the old one is copied before the next line
    // overwrites it. Tests may then add entries freely, since TearDown restores this copy.
    previousMap = TouchInput::desktop();
    TouchInput::desktop() = fixtureMap();
    installUIModule(engine, UIOptions{true});
    UI::setScreenSizeOverride({1280, 720});
    UIAnimation::setAutoAnimation(false);
    std::vector<ContentError> errors;
    canvas = Content::instance().buildFromText(kHud, "hud_fixture.json", errors);
    // ADD_FAILURE does not stop the function, so every content error is printed before the
    // assertion below ends SetUp on a null canvas. GoogleTest then skips the test body, which
    // would otherwise use null pointers.
    for (auto& e : errors) ADD_FAILURE() << e.text();
    ASSERT_NE(canvas, nullptr);
    // obj() looks paths up in the world, so the tree is adopted before the receiver is fetched by
    // path.
    World::instance().adopt(canvas, nullptr, true);
    rx = obj("/Canvas/Receiver")->getComponent<uitest::Receiver>();
    engine.frame(1.0f / 60);
  }
  DesktopBindings previousMap;
  // GoogleTest runs this even when a fatal assertion ended the test early, so the map, screen size
  // and held input do not carry over into the next test.
  void TearDown() override {
    TouchInput::desktop() = previousMap;
    UI::setScreenSizeOverride({0, 0});
    Input::reset();
    UIAnimation::setAutoAnimation(true);
  }
  Object* obj(const char* path) { return World::instance().findPath(path); }
  void frame(float dt = 1.0f / 60) { engine.frame(dt); }
  // Press and release fall in separate frames. Equal points make a click; different points make a
  // press that is let go somewhere else.
  void mouseClick(Vec2 down, Vec2 up) {
    Input::injectMousePosition(down);
    Input::injectMouseButton(0, true);
    frame();
    Input::injectMousePosition(up);
    Input::injectMouseButton(0, false);
    frame();
  }
};

TEST_F(UIFixture, HitTestingFindsTheTopmostActiveWidgetAtAnyWindowSize) {
  const Vec2 centre{640, 360};
  ASSERT_NE(UI::hitTest(centre), nullptr);
  EXPECT_EQ(&UI::hitTest(centre)->gameObject(), obj("/Canvas/Btn")) << "the label is no raycast target";
  // The button is 100 high and centred on y = 360, so it spans 310 to 410. At y = 100 only the
  // backdrop is left to hit.
  EXPECT_EQ(&UI::hitTest({640, 100})->gameObject(), obj("/Canvas/Backdrop"));
  EXPECT_EQ(UI::pointerTarget({640, 100}), nullptr) << "the backdrop blocks but does not react";

  // Twice the reference size: the layout scales, the button is 400 x 200 pixels.
  UI::setScreenSizeOverride({2560, 1440});
  // No frame runs between the size change and the hit test, so the layout is recomputed by hand.
  UI::layout();
  // At scale 2 the button reaches 200 pixels sideways and 100 up and down from (1280, 720), so
  // this offset is just inside. Without scaling it would reach only 100 and 50, and the point
  // would miss.
  EXPECT_EQ(&UI::hitTest({1280 + 190, 720 + 90})->gameObject(), obj("/Canvas/Btn"));
  // A wider window: the canvas scales by height and edge anchors stay on the edges.
  UI::setScreenSizeOverride({1920, 720});
  UI::layout();
  // The height is still 720, so the scale stays 1. The 100 x 100 control anchored to the
  // bottom-right corner then covers x from 1820 to 1920 and y from 620 to 720.
  EXPECT_EQ(&UI::hitTest({1915, 700})->gameObject(), obj("/Canvas/Use"));
  UI::setScreenSizeOverride({1280, 720});
  UI::layout();

  // Inactive widgets and canvases without raycasts are not hit.
  obj("/Canvas/Btn")->setActive(false);
  EXPECT_EQ(&UI::hitTest(centre)->gameObject(), obj("/Canvas/Backdrop"));
  obj("/Canvas/Btn")->setActive(true);
  UIAnimation::enableRaycaster(*canvas->getComponent<Canvas>(), false);
  EXPECT_EQ(UI::hitTest(centre), nullptr);
  UIAnimation::enableRaycaster(*canvas->getComponent<Canvas>(), true);

  // A canvas with a higher sort order is hit first.
  Object* top = World::instance().createEmpty("Top");
  top->addComponent<Canvas>()->sortOrder = 5;
  Object* cover = World::instance().createEmpty("Cover", &top->transform());
  cover->addComponent<UIImage>();
  UI::layout();
  EXPECT_EQ(&UI::hitTest(centre)->gameObject(), cover);
}

TEST_F(UIFixture, ClicksRunOperationsByName) {
  const Vec2 centre{640, 360};
  mouseClick(centre, centre);
  // The JSON gives the argument as the text "7" while Hit takes an int, so this also shows that
  // the binding converts it to the parameter type.
  EXPECT_EQ(rx->calls, std::vector<std::string>{"Hit 7"});

  // Pressed on the button, released off it: no click.
  mouseClick(centre, {10, 700});
  EXPECT_EQ(rx->calls.size(), 1u);

  // By path (scripts): works without raycasts, refuses a button that is not interactable.
  UIAnimation::enableRaycaster(*canvas->getComponent<Canvas>(), false);
  // Runs the binding within the call; no frame is needed before the result is checked. The return
  // value tells whether a click happened, and the refusals below cover a disabled button, a path
  // that names nothing and an object that has no button.
  EXPECT_TRUE(UI::click("/Canvas/Btn"));
  EXPECT_EQ(rx->calls.size(), 2u);
  obj("/Canvas/Btn")->getComponent<UIButton>()->interactable = false;
  EXPECT_FALSE(UI::click("/Canvas/Btn"));
  EXPECT_FALSE(UI::click("/Canvas/Nothing"));
  EXPECT_FALSE(UI::click("/Canvas/Backdrop"));
  EXPECT_EQ(rx->calls.size(), 2u);
}

TEST_F(UIFixture, TogglesFireOnlyOnChangeAndSlidersDragAndClamp) {
  auto* tog = obj("/Canvas/Toggle")->getComponent<UIToggle>();
  tog->setIsOn(false);  // unchanged: nothing
  EXPECT_TRUE(rx->calls.empty());
  // The toggle is 40 x 40 with its corner at (10, 10), so (30, 30) is its middle. The click turns
  // it on, the next setIsOn(true) changes nothing, and only the setIsOn(false) after it adds a
  // second call.
  mouseClick({30, 30}, {30, 30});
  EXPECT_TRUE(tog->isOn);
  tog->setIsOn(true);
  tog->setIsOn(false);
  EXPECT_EQ(rx->calls, (std::vector<std::string>{"Flag on", "Flag off"}));

  rx->calls.clear();
  auto* sl = obj("/Canvas/Slider")->getComponent<UISlider>();
  // Drag from a quarter to three quarters of the bar (bottom-left, 400 wide): 2.5 -> 3 (whole), then 8.
  Input::injectMousePosition({100, 700});
  Input::injectMouseButton(0, true);
  frame();
  // The press alone sets the value, before any movement: 100 / 400 x 10 = 2.5, and the half goes
  // up to 3.
  EXPECT_FLOAT_EQ(sl->value, 3);
  // 310 / 400 x 10 = 7.75, which rounds to 8. Letting go afterwards adds no call, since the value
  // does not change.
  Input::injectMousePosition({310, 700});
  frame();
  EXPECT_FLOAT_EQ(sl->value, 8);
  Input::injectMouseButton(0, false);
  frame();
  sl->setValue(42);
  EXPECT_FLOAT_EQ(sl->value, 10);
  // A value that is not a number falls back to the minimum. That is a change from 10 to 0, so it
  // is reported like any other.
  sl->setValue(NAN);
  EXPECT_FLOAT_EQ(sl->value, 0);
  EXPECT_EQ(rx->calls, (std::vector<std::string>{"Level 3", "Level 8", "Level 10", "Level 0"}));
}

TEST_F(UIFixture, TouchControlEdgesAreExactPerFrame) {
  // Each row is one frame: the action injected before it, then the held, down and up states
  // expected after it. The rows build on each other and must stay in order. A tap, or a down and
  // up in the same frame, is held for one frame and reports its release in the next, so code that
  // reads the button once a frame still sees both edges.
  struct Step {
    const char* action;  // "down", "up", "tap", "downup", ""
    bool held, down, up;
  } steps[] = {
      {"down", true, true, false},   {"", true, false, false},   {"up", false, false, true},
      {"", false, false, false},     {"tap", true, true, false}, {"", false, false, true},
      {"downup", true, true, false}, {"", false, false, true},
  };
  int i = 0;
  for (const Step& s : steps) {
    const std::string a = s.action;
    if (a == "down" || a == "downup") TouchInput::inject("Jump", true);
    if (a == "up" || a == "downup") TouchInput::inject("Jump", false);
    if (a == "tap") TouchInput::tap("Jump");
    frame();
    EXPECT_EQ(TouchInput::button("Jump"), s.held) << "step " << i;
    EXPECT_EQ(TouchInput::buttonDown("Jump"), s.down) << "step " << i;
    EXPECT_EQ(TouchInput::buttonUp("Jump"), s.up) << "step " << i;
    ++i;
  }
  // Names that nothing has used read as released and as 0.
  EXPECT_FALSE(TouchInput::button("No Such Button"));
  EXPECT_FLOAT_EQ(TouchInput::axis("No Such Axis"), 0);
  TouchInput::injectAxis("Joystick Move Y", 0.5f);
  frame();
  EXPECT_FLOAT_EQ(TouchInput::axisRaw("Joystick Move Y"), 0.5f);
}

TEST_F(UIFixture, DesktopMapAndOnScreenButtonsFeedTheSameNames) {
  Input::injectKey("r", true);
  // The w key is not among the fixture's key entries. It moves the axis that the map names in
  // moveYAxis.
  Input::injectKey("w", true);
  frame();
  EXPECT_TRUE(TouchInput::buttonDown("Reload"));
  // The expected value is read from the map, so the check holds whatever the walking magnitude is
  // set to.
  EXPECT_NEAR(TouchInput::axis("Joystick Move Y"), TouchInput::desktop().walkMagnitude, 1e-5);
  Input::injectKey("left shift", true);
  frame();
  EXPECT_TRUE(TouchInput::button("Sprint"));
  EXPECT_NEAR(TouchInput::axis("Joystick Move Y"), 1.0f, 1e-5) << "sprint pushes the stick all the way";
  Input::injectKey("r", false);
  Input::injectKey("w", false);
  Input::injectKey("left shift", false);
  frame();
  EXPECT_TRUE(TouchInput::buttonUp("Reload"));
  EXPECT_FLOAT_EQ(TouchInput::axis("Joystick Move Y"), 0);
  // A key pressed and released between two frames (a quick tap of Escape) is still a press.
  Input::injectKey("escape", true);
  Input::injectKey("escape", false);
  frame();
  // Cancel is the second of the two entries for escape, so this shows that a later entry for the
  // same key is not dropped.
  EXPECT_TRUE(TouchInput::buttonDown("Cancel"));
  frame();
  EXPECT_TRUE(TouchInput::buttonUp("Cancel"));

  // The on-screen pick-up button: pressed with the mouse (a simulated finger) or by F, its
  // virtual button goes down and its binding runs once per press.
  Input::injectMousePosition({1230, 670});
  Input::injectMouseButton(0, true);
  frame();
  EXPECT_TRUE(TouchInput::buttonDown("Use"));
  EXPECT_FALSE(TouchInput::button("Fire")) << "a press on a control is not a shot";
  frame();
  EXPECT_TRUE(TouchInput::button("Use"));
  Input::injectMouseButton(0, false);
  frame();
  EXPECT_TRUE(TouchInput::buttonUp("Use"));
  // A quick tap, pressed and released within one frame, still counts as a press.
  Input::injectMouseButton(0, true);
  Input::injectMouseButton(0, false);
  frame();
  EXPECT_TRUE(TouchInput::buttonDown("Use"));
  frame();
  EXPECT_TRUE(TouchInput::buttonUp("Use"));
  Input::injectKey("f", true);
  frame();
  Input::injectKey("f", false);
  frame();
  // One call each for the long press, the quick tap and the F key. The frames in which the control
  // was merely held add none.
  EXPECT_EQ(rx->calls, (std::vector<std::string>{"Pick", "Pick", "Pick"}));

  // Hidden touch canvas: its controls hold nothing and run nothing.
  TouchInput::setCanvasVisible(false);
  // F would press Use and run Pick if the canvas were showing; the count staying at 3 shows that
  // it does not.
  Input::injectKey("f", true);
  frame();
  EXPECT_EQ(rx->calls.size(), 3u);
  TouchInput::setCanvasVisible(true);
  Input::injectKey("f", false);
  frame();
}

TEST_F(UIFixture, APressBeganAndEndedWithinOneFrameCountsOnceFromEverySource) {
  Input::injectGamepadConnected(true);
  Input::setMouseCaptured(true);  // the mouse looks: its buttons fire and zoom
  frame();
  struct Source {
    const char* what;
    const char* button;
    // The lambdas capture nothing, so they convert to a plain function pointer.
    void (*press)(bool down);
  } sources[] = {
      {"Esc", "Pause", [](bool d) { Input::injectKey("escape", d); }},
      {"R", "Reload", [](bool d) { Input::injectKey("r", d); }},
      {"left mouse button", "Fire", [](bool d) { Input::injectMouseButton(0, d); }},
      {"right mouse button", "Zoom", [](bool d) { Input::injectMouseButton(1, d); }},
      {"pad A", "Jump", [](bool d) { Input::injectGamepadButton("a", d); }},
      {"finger on the Use control",
       "Use",
       [](bool d) { Input::injectTouch(7, {1230, 670}, d ? TouchPhase::Began : TouchPhase::Ended); }},
  };
  // Every source is followed for three frames: pressed and held, then released, then quiet. The
  // third frame also makes sure that no edge is left over when the next source starts. Both events
  // are injected before the first frame, so the final state of the device alone would show no
  // press at all.
  for (const Source& src : sources) {
    src.press(true);
    src.press(false);
    frame();
    EXPECT_TRUE(TouchInput::buttonDown(src.button)) << src.what;
    EXPECT_TRUE(TouchInput::button(src.button)) << src.what;
    frame();
    EXPECT_FALSE(TouchInput::button(src.button)) << src.what << ": held one frame only";
    EXPECT_TRUE(TouchInput::buttonUp(src.button)) << src.what;
    frame();
    EXPECT_FALSE(TouchInput::buttonDown(src.button) || TouchInput::buttonUp(src.button)) << src.what;
  }
  EXPECT_EQ(rx->calls, std::vector<std::string>{"Pick"}) << "the Use control's binding ran once";
  Input::setMouseCaptured(false);
}

TEST_F(UIFixture, PanelSlidesOnRealTimeWhileGameTimeStands) {
  Object* panel = obj("/Canvas/Panel");
  auto* anim = panel->getComponent<PanelAnimator>();
  auto* rect = panel->getComponent<UIRect>();
  // With game time stopped, any movement of the panel must come from the frame time itself.
  Time::setTimeScale(0);
  // The panel is inactive in the JSON; moveIn activates it and places it at the off-screen start
  // before the first frame runs, so the start position can be read at once.
  anim->moveIn(false);
  EXPECT_TRUE(panel->activeSelf());
  const float start = rect->anchoredPosition.x;
  EXPECT_LT(start, -1000) << "comes in from off-screen on the left";
  frame(0.25f);
  EXPECT_NEAR(rect->anchoredPosition.x, start / 2, 1) << "half-way after half the duration, at time scale 0";
  frame(0.25f);
  EXPECT_NEAR(rect->anchoredPosition.x, 0, 1e-3);
  EXPECT_FALSE(anim->isMoving());

  anim->moveOut(false);
  // After 0.25 s of the 0.5 s slide the panel is still on its way and must stay active. The next
  // 0.3 s bring the total to 0.55 s, past the end, where it is deactivated and its position
  // restored.
  frame(0.25f);
  EXPECT_TRUE(panel->activeSelf());
  frame(0.3f);
  EXPECT_FALSE(panel->activeSelf()) << "deactivated at the end of moveOut";
  EXPECT_NEAR(rect->anchoredPosition.x, 0, 1e-3) << "back at rest for the next showing";
  Time::setTimeScale(1);

  // Automatic animation: enabling the panel slides it in by itself; off, it just appears.
  UIAnimation::setAutoAnimation(true);
  panel->setActive(true);
  EXPECT_TRUE(anim->isMoving());
  frame(0.6f);
  panel->setActive(false);
  UIAnimation::setAutoAnimation(false);
  panel->setActive(true);
  EXPECT_FALSE(anim->isMoving());
  EXPECT_NEAR(rect->anchoredPosition.x, 0, 1e-3);

  // A pulse of a scale panel in place: it starts larger and settles; a pulse while it moves
  // does not restart it.
  anim->motion = PanelMotion::Scale;
  anim->pulse(1.3f);
  EXPECT_FLOAT_EQ(anim->scale(), 1.3f);
  // The first pulse has begun to settle, so the scale lies between 1 and 1.3. If the second pulse
  // restarted the motion, the scale would jump back to 1.3 instead of staying at mid.
  frame(0.1f);
  const float mid = anim->scale();
  EXPECT_LT(mid, 1.3f);
  EXPECT_GT(mid, 1.0f);
  anim->pulse(1.3f);
  EXPECT_FLOAT_EQ(anim->scale(), mid);
  frame(0.5f);
  EXPECT_FLOAT_EQ(anim->scale(), 1.0f);
  EXPECT_FALSE(anim->isMoving());
}

TEST_F(UIFixture, DrawListsBuildHeadlessWithFullWidthGlyphs) {
  EXPECT_GT(UI::buildDrawLists(1.0f / 60), 0);
  ASSERT_TRUE(ImGuiLayer::instance().hasContext());
  // These are the full-width parentheses and comma used in the HUD's label text. The lookup
  // without fallback returns null for a missing glyph, where the ordinary one would hand back a
  // substitute and hide the gap.
  for (ImWchar c : {0xFF08, 0xFF09, 0xFF0C}) {
    const ImFontGlyph* g = ImGuiLayer::instance().font(24)->FindGlyphNoFallback(c);
    ASSERT_NE(g, nullptr) << std::hex << c;
    // An entry without width would take part in the text but show nothing.
    EXPECT_GT(g->X1 - g->X0, 0);
  }
}

}  // namespace

namespace {
// One frame per step: the source holds the button (1) or not (0); the button as the game reads it.
struct LatchStep {
  bool source, held, down;
};
}  // namespace

TEST_F(UIFixture, AToggledButtonLatchesOnEachPressFromAnySource) {
  TouchInput::desktop().keys.push_back({"c", "Crouch"});
  TouchInput::setToggle("Crouch", true);
  // The latch flips on each new press and ignores releases. Step 0 turns it on, step 1 holds the
  // key without a second down edge, and steps 2 and 3 stay on with the key up. The press in step 4
  // turns it off, so it reports neither held nor down, and step 6 turns it on again.
  const LatchStep steps[] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}};
  int i = 0;
  for (const LatchStep& s : steps) {
    Input::injectKey("c", s.source);
    frame();
    EXPECT_EQ(TouchInput::button("Crouch"), s.held) << "step " << i;
    EXPECT_EQ(TouchInput::buttonDown("Crouch"), s.down) << "step " << i;
    ++i;
  }
  // An on-screen control or script press flips it the same way; a latch off leaves it released.
  TouchInput::tap("Crouch");
  frame();
  EXPECT_FALSE(TouchInput::button("Crouch"));
  TouchInput::setToggle("Crouch", false);
  Input::injectKey("c", true);
  frame();
  Input::injectKey("c", false);
  frame();
  EXPECT_FALSE(TouchInput::button("Crouch")) << "held again only while pressed";
}

TEST_F(UIFixture, ALatchedSprintKeepsTheMoveKeysAtFullSpeed) {
  TouchInput::setToggle("Sprint", true);
  Input::injectKey("left shift", true);
  frame();
  // Shift is let go before w is pressed, so the full deflection can come only from the latched
  // Sprint. Without it w would give just the walking magnitude.
  Input::injectKey("left shift", false);
  Input::injectKey("w", true);
  frame();
  EXPECT_NEAR(TouchInput::axis("Joystick Move Y"), 1.0f, 1e-5);
  Input::injectKey("w", false);
  TouchInput::setToggle("Sprint", false);
  frame();
}

TEST_F(UIFixture, MouseAndPadControlsInTheMapHoldTheirButtons) {
  // Taken by reference, so the entries go into the live map. Jump and Use already have other
  // sources there; the new entries add to them and replace nothing.
  auto& keys = TouchInput::desktop().keys;
  keys.push_back({"mouse 2", "Jump"});
  TouchInput::desktop().padButtons.push_back({"dpup", "Use"});
  keys.push_back({"mouse 9", "Prone"});  // no such button: never held
  Input::injectMouseButton(2, true);
  Input::injectGamepadConnected(true);
  Input::injectGamepadButton("dpup", true);
  frame();
  EXPECT_TRUE(TouchInput::button("Jump"));
  EXPECT_TRUE(TouchInput::button("Use"));
  EXPECT_FALSE(TouchInput::button("Prone"));
  EXPECT_EQ(Input::controlDownName(), "mouse 2") << "a mouse button before a pad button";
  Input::injectMouseButton(2, false);
  Input::injectGamepadButton("dpup", false);
  Input::injectGamepadConnected(false);
  frame();
  EXPECT_FALSE(TouchInput::button("Jump"));
}

TEST(InputNames, ControlNamesOfEveryKindAreRecognised) {
  // Key names are accepted in mixed case, mouse buttons run from 0 to 4, and a bare "mouse" or
  // "pad" without a control after it is not a name.
  for (const char* ok : {"space", "Left Shift", "f", "mouse 0", "mouse 4", "pad a", "pad leftshoulder"})
    EXPECT_TRUE(Input::isControlName(ok)) << ok;
  for (const char* bad : {"", "mouse", "mouse 5", "mouse x", "pad", "pad z", "no such key"})
    EXPECT_FALSE(Input::isControlName(bad)) << bad;
  Input::reset();
  Input::injectKey("left shift", true);
  // There is no engine in this test, so the input frame is begun by hand before the held control
  // is read. The resets around it keep the static key state from reaching other tests.
  Input::beginFrame();
  EXPECT_EQ(Input::controlDownName(), "left shift");
  Input::reset();
}
