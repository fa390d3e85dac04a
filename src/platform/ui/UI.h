#pragma once
// The retained UI: layout of every canvas, hit-testing, pointer delivery (mouse as a simulated
// touch, fingers), clicks by path, and drawing through Dear ImGui draw lists.
// Works headless: layout, hit tests, clicks, sliders and toggles need no window; drawing needs an
// ImGui context (the UI makes one when drawing is enabled: windowed runs and benchmarks).
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace eng {

class Object;
class UIWidget;

class UI {
 public:
  // Window size in pixels (from the window; 1280 x 720 without one, or the override).
  static Vec2 screenSize();
  static void setScreenSizeOverride(Vec2 pixels);  // (0, 0) = follow the window

  // Resolves the screen rectangle of every UIRect under every active canvas.
  static void layout();
  // Topmost raycast target at a screen point (pixels, top-left origin), only on active canvases
  // with raycastEnabled and only active, enabled widgets; nullptr over nothing.
  static UIWidget* hitTest(Vec2 px);
  // The widget that would receive a press at the point (the hit widget or its nearest reacting ancestor).
  static UIWidget* pointerTarget(Vec2 px);
  static bool isPointerOverUI(Vec2 px) { return hitTest(px) != nullptr; }

  // Clicks the button (or flips the toggle, or taps the touch button) at that path now, as a
  // pointer would. False (with a log line) when there is none, it is inactive or not interactable.
  static bool click(std::string_view path);
  static bool click(Object& obj);
  // Sees every click made through click() (scripts, the bot), with the object's path, before it runs.
  static void setClickObserver(std::function<void(const std::string& path)> observer);

  // Pointer delivery from the device state (called by the UI module in beginFrame).
  static void processPointers();
  // The widget that took this frame's mouse press (before any of it acted on the press); none when
  // the press landed on no widget or there was none.
  static UIWidget* mousePressTarget();
  // Whether a pointer (mouse: -1) is held by a widget it pressed.
  static bool isPointerCaptured(long long id);
  // Releases every captured pointer (scene change, canvas hidden).
  static void releasePointers();

  // Drawing.
  static void setDrawingEnabled(bool on);
  static bool drawingEnabled();
  // Layout plus the draw lists of every canvas for this frame (ImGui NewFrame .. Render).
  // Returns the number of vertices built.
  static int buildDrawLists(float dt);
};

}  // namespace eng
