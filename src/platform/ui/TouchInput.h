#pragma once
// The touch-control layer: virtual buttons and axes by name, the way game code reads input.
//   TouchInput::button("Fire")       held this frame
//   TouchInput::buttonDown("Jump")   went down this frame;  buttonUp: went up this frame
//   TouchInput::axis("Joystick Move X"), axisRaw(...)   (the layer applies no smoothing: both equal)
// Unknown names read as not pressed / 0. Sources, merged once per frame by sample():
//   on-screen controls (TouchButton, TouchStick, TouchLookArea on a canvas; fingers and the mouse as
//   a simulated finger), the desktop map (keyboard, mouse, wheel), the first gamepad, and injection
//   by scenario scripts and the bot. A button is held while any source holds it; edges are exact
//   per frame: a tap is held for exactly one frame (down that frame, up the next).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"

namespace eng {

struct KeyBinding {
  std::string key;
  std::string button;
  static void describe(RecordBuilder<KeyBinding>& b);
};

// The desktop and gamepad map: which keys, mouse buttons, wheel, sticks and pad buttons feed which
// virtual buttons and axes. It names nothing by default; the game sets it from its content. An
// empty name feeds nothing. W/A/S/D push the move stick.
struct DesktopBindings {
  std::vector<KeyBinding> keys;
  std::vector<KeyBinding> padButtons;
  std::string moveXAxis, moveYAxis;
  std::string moveXUnitAxis, moveYUnitAxis;
  std::string lookXAxis, lookYAxis;
  std::string mouseXAxis, mouseYAxis;
  std::string wheelAxis, wheelUpButton, wheelDownButton;
  std::string sprintButton;
  // The left mouse button holds `primaryButton` only for a press that began while the mouse looked
  // (the click that captures the mouse is not also a shot); the right one holds `secondaryButton`.
  std::string primaryButton, secondaryButton;
  std::string rightTriggerAxis, leftTriggerAxis, dpadXAxis, dpadYAxis;
  // Axes whose name starts with one of these stay within -1..1 when several sources add to them.
  std::vector<std::string> clampedAxes;
  // W/A/S/D push the move stick this far (walking); with the sprint key held, all the way (sprint
  // needs the stick's full magnitude).
  float walkMagnitude = 0.9f;
  float mouseScale = 0.1f;
  float wheelScale = 0.1f;
  bool mouseLookNeedsCapture = true;
  static void describe(RecordBuilder<DesktopBindings>& b);
};

class TouchInput {
 public:
  static bool button(std::string_view name);
  static bool buttonDown(std::string_view name);
  static bool buttonUp(std::string_view name);
  static float axis(std::string_view name);
  static float axisRaw(std::string_view name);
  // The back key (Escape, the gamepad's back button, the virtual button "Cancel").
  static bool back() { return button(kBack); }
  static bool backDown() { return buttonDown(kBack); }
  static bool backUp() { return buttonUp(kBack); }
  static constexpr const char* kBack = "Cancel";

  // Shows or hides every canvas marked touchControls (hidden controls hold nothing).
  static void setCanvasVisible(bool visible);
  static bool canvasVisible();

  // ---- injection (scripts, bot, tests); applied at the next sample ----
  static void inject(std::string_view name, bool down);
  static void injectAxis(std::string_view name, float value);  // holds until changed; NaN clears
  static void tap(std::string_view name);
  static void clearInjected();

  // ---- sources ----
  // Read the keyboard, mouse and gamepad through eng::Input in sample().
  static void setDeviceInputEnabled(bool on);
  static DesktopBindings& desktop();
  // Held state and axis values from on-screen controls for this frame (the controls call these).
  static void holdFromControl(std::string_view name);
  static void addAxisFromControl(std::string_view name, float value);

  // ---- recording: the frame's merged state, which a hook may observe or replace (a replay) ----
  struct Frame {
    std::vector<std::string> held;                    // buttons held, sorted by name
    std::vector<std::pair<std::string, float>> axes;  // non-zero axes, sorted by name
    bool operator==(const Frame&) const = default;
  };
  using SampleHook = std::function<void(Frame& frame)>;
  static void setSampleHook(SampleHook hook);

  // A toggled button latches: each press flips it between held and released, whatever the source.
  static void setToggle(std::string_view name, bool toggled);
  static bool isToggle(std::string_view name);

  // Merges the sources into this frame's state (the UI module calls it in beginFrame).
  static void sample();
  // Everything released, injections cleared (the desktop map is kept).
  static void reset();
  // Whether any code has read this button or axis name so far (diagnostics of scripts: a name
  // nobody reads is a misspelling).
  static bool wasRead(std::string_view name);
  // Names of the buttons held this frame (diagnostics).
  static std::vector<std::string> heldButtons();
};

}  // namespace eng
