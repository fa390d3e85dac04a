/*
 * Feeds SDL events into Input, works out which renderers each camera sees, and drives the GL
 * renderer through a frame. beginFrame() drains the events and then starts the input frame;
 * render() culls, draws cameras by ascending depth, then overlays, passes and a due screenshot,
 * and swaps. updateVisibility() fills perCamera_ by camera position in depth order, and render()
 * reads it by the same position. Without a GL renderer nothing is drawn, and culling waits until
 * visibility has been asked for.
 */
#include "platform/render/RenderModule.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorCorrection.h"
#include "platform/render/DemoOrbit.h"
#include "platform/render/FramePacer.h"
#include "platform/render/Input.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/TextMesh.h"

namespace eng {
namespace {
// The module built last, not owned. It lets the visibility callback, which captures nothing, reach
// the instance.
RenderModule* g_current = nullptr;

// A point p is on the inner side when dot(n, p) + d >= 0; n has unit length, so that sum is a
// distance.
struct Plane {
  Vec3 n;
  float d;
};
// Frustum planes (pointing inward) of a view-projection matrix.
std::array<Plane, 6> frustum(const Mat4& m) {
  std::array<Plane, 6> p;
  // glm indexes by column first, so fixing the second index picks out a row.
  const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]};
  const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  // A point is in view when -w <= x <= w, and likewise for y and z; each half of those tests is
  // row 3 plus or minus another row.
  const Vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    // Only the normal's length counts, but d is divided by it too, or the plane would move.
    const float len = glm::length(Vec3(planes[i]));
    p[i] = {Vec3(planes[i]) / len, planes[i].w / len};
  }
  return p;
}
bool boxInside(const std::array<Plane, 6>& f, const Bounds& b) {
  const Vec3 c = b.center(), e = b.extents();
  for (const Plane& p : f) {
    // The box's reach along the plane normal. With extents of 1 and normal (1, 0, 0) it is 1, so a
    // box whose centre is 0.9 outside still counts. The test errs towards visible: a box near a
    // frustum corner can pass all six planes without being in view.
    const float r = e.x * std::abs(p.n.x) + e.y * std::abs(p.n.y) + e.z * std::abs(p.n.z);
    if (glm::dot(p.n, c) + p.d < -r) return false;
  }
  return true;
}
}  // namespace

RenderModule* RenderModule::current() { return g_current; }

RenderModule::RenderModule(const EngineConfig& config) : config_(config) {
  g_current = this;
  // Headless, culling starts with the first question; before the first frame nothing was seen.
  MeshRenderer::setVisibilitySource([] {
    // Looks up g_current at each call, so the answer comes from whichever module is current then.
    if (g_current && g_current->rendered_) g_current->updateVisibility();
  });
  Quality::setLevel(config.quality);
  Input::reset();
  Input::injectWindowSize(config.windowWidth, config.windowHeight);
  if (!config.headless) {
    WindowSettings ws;
    ws.width = config.windowWidth;
    ws.height = config.windowHeight;
    ws.fullscreen = config.fullscreen;
    ws.vsync = config.vsync;
    const char* gles = std::getenv("TORVANE_GLES");
    // The variable can only switch GLES on, and only with the exact value 1; the null test must
    // come before the string is built.
    ws.gles = config.gles || (gles && std::string(gles) == "1");
    if (window_.open(ws)) {
      gl_ = std::make_unique<GLRenderer>();
      if (!gl_->init(window_.isGLES())) {
        Log::error("RenderModule: renderer set-up failed; drawing nothing");
        // The window stays open, so events are still polled while render() skips all drawing.
        gl_.reset();
      }
      int w = 0, h = 0;
      window_.drawableSize(w, h);
      // Replaces the configured size with the one actually obtained, which can differ, for example
      // in fullscreen.
      Input::injectWindowSize(w, h);
      FramePacer::setDisplayRate(window_.refreshRate());
      SDL_GameControllerEventState(SDL_ENABLE);
    }
  }
  if (!config.screenshotPath.empty()) {
    requestScreenshot(config.screenshotPath, config.screenshotAt);
    if (!gl_) Log::warning("RenderModule: --screenshot needs a display (or Xvfb); no picture will be written");
  }
  Input::beginFrame();  // window size known before the first frame
}

RenderModule::~RenderModule() {
  gl_.reset();  // GL objects go while the context is alive
  // An older module destroyed after a newer one was built must leave the newer one's pointer and
  // callback alone.
  if (g_current == this) {
    g_current = nullptr;
    MeshRenderer::setVisibilitySource(nullptr);
  }
}

void installRenderModule(Engine& engine) {
  // Keep the components of this static library linked in.
  (void)Camera::staticClass();
  (void)MeshRenderer::staticClass();
  (void)Light::staticClass();
  (void)RenderSettings::staticClass();
  (void)ParticleSystem::staticClass();
  (void)TextMesh::staticClass();
  (void)ScreenOverlay::staticClass();
  (void)ColorCorrection::staticClass();
  (void)DemoOrbit::staticClass();
  engine.addModule(std::make_unique<RenderModule>(engine.config()), -100);
}

// Ids count up from 1 and are not reused. The stable sort keeps passes of equal order in the order
// they were added. A pass must not add or remove passes while it draws, as render() is then
// iterating over the list.
int RenderModule::addOverlayPass(int order, std::function<void()> draw) {
  const int id = nextPassId_++;
  passes_.push_back({id, order, std::move(draw)});
  std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
  return id;
}

void RenderModule::removeOverlayPass(int id) {
  std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

// Dropped without a GL renderer, since nothing would draw it.
void RenderModule::drawLine(const Vec3& a, const Vec3& b, const Color& color) {
  if (gl_) lines_.push_back({a, b, color});
}

// Holds one request at a time: a new one replaces a pending one and re-arms the capture.
void RenderModule::requestScreenshot(std::string path, double atSeconds) {
  screenshotPath_ = std::move(path);
  screenshotAt_ = atSeconds;
  screenshotDone_ = false;
}

void RenderModule::sceneUnloading() { lines_.clear(); }

void RenderModule::pollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: World::instance().quit(); break;
      case SDL_KEYDOWN:
        // A held key sends repeated key-down events; without the repeat test, F11 would flip the
        // mode back and forth.
        if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) window_.setFullscreen(!window_.fullscreen());
        if (!e.key.repeat) Input::injectKey(e.key.keysym.scancode, true);
        break;
      case SDL_KEYUP: Input::injectKey(e.key.keysym.scancode, false); break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers are reported as touches
        Input::injectMousePosition({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        Input::injectMouseMotion({static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // SDL also makes mouse clicks out of touches; letting them through would count a tap
        // twice.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // SDL numbers left, middle, right as 1, 2, 3, while Input gets left 0, right 1, middle 2.
        // Further buttons drop by one, so 4 becomes 3.
        const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                      : e.button.button == SDL_BUTTON_MIDDLE ? 2 : e.button.button - 1;
        Input::injectMousePosition({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        Input::injectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: {
        // With flipped scrolling SDL reports opposite signs; this turns them back.
        const float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::injectWheel({e.wheel.x * dir, e.wheel.y * dir});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives finger positions as 0..1 of the window, so they are scaled to the size Input
        // holds.
        const Vec2 p{e.tfinger.x * Input::windowWidth(), e.tfinger.y * Input::windowHeight()};
        const TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                              : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        Input::injectTouch(static_cast<int64_t>(e.tfinger.fingerId), p, ph);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // SDL sends a pad's axis and button events only once it has been opened.
        if (SDL_GameControllerOpen(e.cdevice.which)) Input::injectGamepadConnected(true);
        break;
      case SDL_CONTROLLERDEVICEREMOVED: Input::injectGamepadConnected(false); break;
      case SDL_CONTROLLERAXISMOTION: {
        const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
        // Maps the signed 16-bit value to about -1..1; the lowest, -32768, lands just below -1. An
        // axis without a name is ignored.
        if (n) Input::injectGamepadAxis(n, e.caxis.value / 32767.0f);
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        if (n) Input::injectGamepadButton(n, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      case SDL_WINDOWEVENT:
        // This event follows both user resizes and those made by the program, so the fullscreen
        // toggle updates the size too.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int w = 0, h = 0;
          window_.drawableSize(w, h);
          Input::injectWindowSize(w, h);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          Input::injectFocus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        }
        break;
      default: break;
    }
  }
}

void RenderModule::beginFrame() {
  if (window_.isOpen()) {
    pollEvents();
    // Compares with the state last applied, so the window is told only when the wish changes.
    if (Input::mouseCaptured() != captured_) {
      captured_ = Input::mouseCaptured();
      window_.setRelativeMouse(captured_);
    }
  }
  // Runs after polling, so what the events injected is in place when the input frame starts.
  Input::beginFrame();
}

void RenderModule::updateVisibility() {
  const auto& renderers = MeshRenderer::all();
  // The flag means seen by at least one camera, so all are cleared once before the cameras are
  // gone through and then only set.
  for (MeshRenderer* r : renderers) r->setVisibleInternal(false);
  std::vector<Camera*> cams(Camera::all().begin(), Camera::all().end());
  // Must order cameras exactly as render() does, since perCamera_[i] belongs to the i-th camera.
  // If only one of the two sorts changed, cameras would draw each other's lists.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  perCamera_.assign(cams.size(), {});
  const float distScale = Quality::drawDistanceScale();
  for (size_t i = 0; i < cams.size(); ++i) {
    Camera& cam = *cams[i];
    // Renderers are culled at the quality level's share of the far clip.
    const Mat4 view = cam.viewMatrix();
    const float n = std::max(cam.nearClip, 0.001f);
    // Keeps far above near, or the projection would divide by zero. At the low level a far clip of
    // 1000 culls at 600.
    const float f = std::max(cam.farClip * distScale, n * 1.001f);
    const Mat4 proj = glm::perspective(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)), cam.aspect(), n, f);
    const auto planes = frustum(proj * view);
    for (MeshRenderer* r : renderers) {
      if (!cam.drawsLayer(r->gameObject().layer())) continue;
      const MeshData& md = r->meshData();
      if (md.indices.empty()) continue;
      // The planes come from proj * view and so are in world space; the mesh bounds have to be
      // brought there first.
      if (!boxInside(planes, md.bounds.transformed(r->transform().localToWorld()))) continue;
      r->setVisibleInternal(true);
      perCamera_[i].push_back(r);
    }
  }
}

void RenderModule::render() {
  const auto t0 = std::chrono::steady_clock::now();
  RenderStats stats;
  // Drawing needs fresh lists in every frame; without GL the work is done only if something has
  // asked for visibility.
  if (gl_ || MeshRenderer::visibilityAsked()) updateVisibility();
  rendered_ = true;
  if (gl_) {
    int w = 1, h = 1;
    window_.drawableSize(w, h);
    gl_->beginFrame(w, h);
    std::vector<Camera*> cams(Camera::all().begin(), Camera::all().end());
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    const RenderLook look = RenderSettings::current();
    Camera* mainCam = Camera::main();
    for (size_t i = 0; i < cams.size(); ++i) {
      // Debug lines go to one camera only: the main one or, if there is none, the first in depth
      // order.
      const bool lines = cams[i] == mainCam || (!mainCam && i == 0);
      gl_->drawCamera(*cams[i], perCamera_[i], look, Quality::shadows(), lines ? &lines_ : nullptr, stats);
    }
    gl_->drawOverlays(stats);
    for (const Pass& p : passes_) p.draw();
    // The small tolerance absorbs rounding in the time comparison. The capture has to come before
    // the swap, after which the back buffer's content is undefined.
    if (!screenshotPath_.empty() && !screenshotDone_ && Time::realtimeAsDouble() + 1e-9 >= screenshotAt_) takeScreenshot();
    // Taken before the swap, so it leaves out any wait for the display; cpuMilliseconds below
    // includes it.
    stats.submitMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    window_.swap();
  }
  lines_.clear();
  stats.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  stats_ = stats;
}

void RenderModule::takeScreenshot() {
  // Set before the work, so a failed capture is not tried again in each frame; the flag tells that
  // an attempt was made, not that a file exists.
  screenshotDone_ = true;
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  gl_->readPixels(w, h, px);
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // an opaque picture whatever the alpha channel holds
  std::vector<uint8_t> png;
  // stb takes a plain function pointer, so the lambda captures nothing and the buffer comes in
  // through ctx. Appending copes with output that arrives in several pieces.
  auto sink = [](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  if (!stbi_write_png_to_func(sink, &png, w, h, 4, px.data(), w * 4)) {
    Log::error("RenderModule: screenshot could not be encoded");
    return;
  }
  FILE* f = std::fopen(screenshotPath_.c_str(), "wb");
  // A short write, as on a full disk, counts as failure too; f may be null here, hence the test
  // before closing.
  if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size()) {
    Log::error("RenderModule: cannot write screenshot " + screenshotPath_);
    if (f) std::fclose(f);
    return;
  }
  std::fclose(f);
  Log::info("RenderModule: screenshot " + screenshotPath_ + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
}

}  // namespace eng
