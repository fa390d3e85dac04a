#pragma once
// The SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 when core is not offered, or
// only ES 3.0 when asked, which is the context a phone gives).
#include <string>

struct SDL_Window;

namespace eng {

struct WindowSettings {
  std::string title = "Torvane";
  int width = 1280, height = 720;
  bool fullscreen = false, vsync = true;
  bool gles = false;  // OpenGL ES 3.0 only
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False (with a log line) when there is no display or no GL context.
  bool open(const WindowSettings& s);
  bool isOpen() const { return window_ != nullptr; }
  bool isGLES() const { return gles_; }
  const std::string& driver() const { return driver_; }
  void drawableSize(int& w, int& h) const;
  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  void setVsync(bool on);
  // The refresh rate of the display the window is on, in Hz; 0 when the display does not say.
  int refreshRate() const;
  void setRelativeMouse(bool on);
  void swap();
  // The desktop clipboard (needs an open window's video subsystem); false when it refuses.
  static bool setClipboardText(const std::string& text);
  static std::string clipboardText();
  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false, fullscreen_ = false;
  std::string driver_;
};

}  // namespace eng
