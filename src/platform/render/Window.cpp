/*
 * Opens an SDL window with an OpenGL context and owns both until destruction. open() has to
 * succeed before the other instance methods have an effect: without a window the setters and
 * swap() do nothing, the drawable size reads 1 x 1 and the refresh rate 0. The clipboard functions
 * are static and depend only on SDL's video subsystem being up.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace eng {

Window::~Window() {
  // The context goes before the window it was made for, and the subsystems last. A failed open()
  // has already released them and left both pointers null, so nothing is released twice.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool Window::open(const WindowSettings& s) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    Log::warning(std::string("Window: no display (") + SDL_GetError() + "); running without a window");
    return false;
  }
  driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  struct Attempt {
    int profile, major, minor;
    bool gles;
  };
  // Tried in order of preference: desktop core first, then ES. With s.gles set the core entry is
  // skipped.
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  for (const Attempt& a : attempts) {
    if (s.gles && !a.gles) continue;
    // These attributes are global to SDL and are read when the window and context are created, so
    // each attempt clears the previous one's and sets its own before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!window_) continue;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      gles_ = a.gles;
      break;
    }
    // The window was created with this attempt's attributes, so the next attempt needs a new one.
    // The null also tells the check after the loop that nothing was opened.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_) {
    Log::warning(std::string("Window: no OpenGL context (") + SDL_GetError() + "); running without a window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return false;
  }
  // The swap interval applies to the current context, so this has to come before setVsync.
  SDL_GL_MakeCurrent(window_, context_);
  fullscreen_ = s.fullscreen;
  setVsync(s.vsync);
  Log::info(std::string("Window: ") + std::to_string(s.width) + "x" + std::to_string(s.height) + " on " + driver_ +
            (gles_ ? ", OpenGL ES 3" : ", OpenGL 3.3 core"));
  return true;
}

void Window::drawableSize(int& w, int& h) const {
  w = h = 1;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void Window::setFullscreen(bool on) {
  if (!window_) return;
  // fullscreen_ follows only a switch that SDL accepted, so after a refusal it still tells the
  // real state.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

int Window::refreshRate() const {
  SDL_DisplayMode mode{};
  if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Window::setVsync(bool on) {
  if (!window_) return;
  // Adaptive vsync first (tears rather than stalls when a frame is late), then plain.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::setRelativeMouse(bool on) {
  if (window_) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void Window::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

bool Window::setClipboardText(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string Window::clipboardText() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {};
  char* t = SDL_GetClipboardText();
  std::string out = t ? t : "";
  // SDL allocated this text, so it goes back through SDL_free once it has been copied.
  SDL_free(t);
  return out;
}

}  // namespace eng
