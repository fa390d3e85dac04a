#pragma once
// The presentation module: window and device input (beginFrame), visibility of every renderer
// (also headless), then in render(): every enabled camera in ascending depth, screen overlays,
// the after-scene passes (the UI draws there), the screenshot, and the buffer swap.
// Headless (EngineConfig::headless, or no display): no window and no GL; visibility, particles
// and camera maths still work on the configured window size.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Window.h"

namespace eng {

class RenderModule : public Module {
 public:
  explicit RenderModule(const EngineConfig& config);
  ~RenderModule() override;
  const char* name() const override { return "render"; }
  void beginFrame() override;
  void render() override;
  void sceneUnloading() override;

  static RenderModule* current();

  bool hasWindow() const { return window_.isOpen(); }
  bool hasGL() const { return gl_ != nullptr; }
  Window& window() { return window_; }

  // A pass drawn after the 3-D scene and the overlays, before the swap (lower order first).
  // The function runs with the default framebuffer bound and the full window as viewport.
  int addOverlayPass(int order, std::function<void()> draw);
  void removeOverlayPass(int id);

  // A line drawn for this frame only (physics and navigation debug views), metres.
  void drawLine(const Vec3& a, const Vec3& b, const Color& color);

  // Writes a PNG of the next rendered frame (or of the frame at `atSeconds` of real time).
  void requestScreenshot(std::string path, double atSeconds = 0);
  bool screenshotDone() const { return screenshotDone_; }

  const RenderStats& stats() const { return stats_; }

 private:
  void pollEvents();
  void updateVisibility();
  void takeScreenshot();

  EngineConfig config_;
  Window window_;
  std::unique_ptr<GLRenderer> gl_;
  struct Pass {
    int id, order;
    std::function<void()> draw;
  };
  std::vector<Pass> passes_;
  int nextPassId_ = 1;
  std::vector<DebugLine> lines_;
  std::string screenshotPath_;
  double screenshotAt_ = 0;
  bool screenshotDone_ = false;
  bool captured_ = false;
  RenderStats stats_;
  bool rendered_ = false;  // a frame has been rendered (or culled headless)
  std::vector<std::vector<MeshRenderer*>> perCamera_;
};

// Adds the render module to the engine (reads headless, window size, fullscreen, vsync,
// screenshot and quality from the engine's configuration).
void installRenderModule(Engine& engine);

}  // namespace eng
