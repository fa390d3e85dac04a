#pragma once
// Raw device state, sampled once per frame (RenderModule::beginFrame calls Input::beginFrame).
// Device events from SDL and injected events (headless runs, tests, scenario scripts) go through
// the same queue, so "down this frame" and "up this frame" mean the same thing for both.
// Positions are window pixels with the origin at the top-left (SDL's convention); cameras take
// screen points from the bottom-left (see Input::mouseScreenPoint).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int64_t id = 0;
  Vec2 position{0};       // pixels, top-left origin
  Vec2 deltaPosition{0};  // pixels moved this frame
  TouchPhase phase = TouchPhase::Began;
  bool began = false;  // put down this frame (also when it already ended again: a quick tap)
};

class Input {
 public:
  // ---- keyboard: by SDL scancode or by name ("w", "space", "escape", "left shift", "f11") ----
  static bool key(int scancode);
  static bool keyDown(int scancode);  // pressed this frame
  static bool keyUp(int scancode);    // released this frame
  static bool key(std::string_view name) { return key(scancodeFromName(name)); }
  static bool keyDown(std::string_view name) { return keyDown(scancodeFromName(name)); }
  static bool keyUp(std::string_view name) { return keyUp(scancodeFromName(name)); }
  static bool anyKeyDown();
  // The first key, mouse button or gamepad button that went down this frame, named the way key
  // bindings name controls ("space", "left shift", "mouse 1", "pad a"); empty when none did.
  static std::string controlDownName();
  // Whether a binding's control name ("f", "mouse 2", "pad x") names a real control.
  static bool isControlName(std::string_view name);
  // -1 (with a log line, once per name) for an unknown name. Case-insensitive.
  static int scancodeFromName(std::string_view name);

  // ---- mouse: buttons 0 left, 1 right, 2 middle ----
  static Vec2 mousePosition();     // pixels, top-left origin
  static Vec2 mouseScreenPoint();  // pixels, bottom-left origin (Camera::screenPointToRay)
  static Vec2 mouseDelta();        // relative motion this frame, pixels (x right, y down)
  static Vec2 wheel();             // wheel clicks this frame (y > 0 away from the user)
  static bool mouseButton(int button);
  static bool mouseButtonDown(int button);
  static bool mouseButtonUp(int button);
  // Relative look: the cursor is hidden and held in the window (play); released in menus.
  static void setMouseCaptured(bool captured);
  static bool mouseCaptured();

  // ---- touches: every finger down this frame, plus fingers that ended this frame ----
  static const std::vector<Touch>& touches();

  // ---- gamepad (first one): axes "leftx", "lefty", "rightx", "righty" in -1..1,
  // "lefttrigger", "righttrigger" in 0..1; buttons "a", "b", "x", "y", "back", "start",
  // "leftshoulder", "rightshoulder", "leftstick", "rightstick", "dpup", "dpdown", "dpleft", "dpright" ----
  static float gamepadAxis(std::string_view name);
  static bool gamepadButton(std::string_view name);
  static bool gamepadButtonDown(std::string_view name);
  static bool gamepadButtonUp(std::string_view name);
  static bool gamepadConnected();

  // ---- window ----
  static int windowWidth();
  static int windowHeight();
  static bool windowFocused();

  // ---- injection (queued; applied at the next beginFrame, in order) ----
  static void injectKey(int scancode, bool down);
  static void injectKey(std::string_view name, bool down);
  static void injectMousePosition(Vec2 pixelsTopLeft);
  static void injectMouseMotion(Vec2 deltaPixels);
  static void injectMouseButton(int button, bool down);
  static void injectWheel(Vec2 clicks);
  static void injectTouch(int64_t id, Vec2 pixelsTopLeft, TouchPhase phase);
  static void injectGamepadConnected(bool connected);
  static void injectGamepadAxis(std::string_view name, float value);
  static void injectGamepadButton(std::string_view name, bool down);
  static void injectWindowSize(int width, int height);
  static void injectFocus(bool focused);

  // ---- recording: every event a frame applies, as one line of text each ----
  // The hook sees the frame's queued events (devices and injection alike) just before they are
  // applied, and may replace them (a replay). Lines read back with eventFromText.
  using FrameEventHook = std::function<void(std::vector<std::string>& events)>;
  static void setFrameEventHook(FrameEventHook hook);

  // Clears this frame's edges and applies the queued events. Called once per frame by the render
  // module (tests without one call it themselves).
  static void beginFrame();
  // Everything back to "nothing held"; the window size stays.
  static void reset();

 private:
  struct State;
  static State& s();
};

}  // namespace eng
