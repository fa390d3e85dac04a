#pragma once
// The frame loop. One Engine exists at a time; constructing one resets time, scheduler, world and
// random seed. Modules (physics, rendering, audio, input, store, ...) hook into the frame phases.
//
// Frame order:
//   1. modules' beginFrame (host messages, input sampling)
//   2. fixed steps on scaled time: fixedUpdate, modules' fixedStep (physics step and contacts),
//      routines waiting for the fixed step
//   3. start of newly enabled components, then update
//   4. routines whose wait is over, delayed calls that are due (in due order), timed destroys
//   5. modules' afterUpdate (tweens, navigation agents, animation)
//   6. lateUpdate, then modules' afterLateUpdate
//   7. onGUI, modules' render
//   8. end of frame: deferred destroys, modules' endFrame (profile commit), pending scene load
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Module {
 public:
  virtual ~Module() = default;
  virtual const char* name() const = 0;
  virtual void beginFrame() {}
  virtual void fixedStep(float /*dt*/) {}
  virtual void afterUpdate() {}
  virtual void afterLateUpdate() {}
  virtual void render() {}
  virtual void endFrame() {}
  virtual void sceneUnloading() {}
  virtual void sceneLoaded(int /*index*/) {}
};

struct EngineConfig {
  std::string contentRoot;  // empty: Content::defaultRoot()
  uint64_t seed = 1;
  bool headless = true;        // no window, no GL, no audio device; fixed frame step
  int maxFixedStepsPerFrame = 8;
  // Window (ignored headless).
  int windowWidth = 1280, windowHeight = 720;
  bool fullscreen = false, vsync = true;
  // OpenGL ES 3.0 only (the phone's renderer path), also forced by TORVANE_GLES=1.
  bool gles = false;
  // Screenshot of the rendered frame at `screenshotAt` seconds of real time (needs a display).
  std::string screenshotPath;
  float screenshotAt = 0;
  // Quality level: 0 low, 1 high.
  int quality = 1;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current();
  const EngineConfig& config() const { return config_; }

  // Modules run in ascending order within each phase. The engine owns them.
  template <class M>
  M* addModule(std::unique_ptr<M> m, int order = 0) {
    M* raw = m.get();
    add(std::move(m), order);
    return raw;
  }
  template <class M>
  M* module() const {
    for (auto& e : modules_)
      if (auto* m = dynamic_cast<M*>(e.module.get())) return m;
    return nullptr;
  }

  // One frame of `unscaledDelta` real seconds.
  void frame(float unscaledDelta);
  bool quitRequested() const;

 private:
  void add(std::unique_ptr<Module> m, int order);
  struct Entry {
    std::unique_ptr<Module> module;
    int order;
    int section = -1;  // profiler section of the module
  };
  // Profiler sections of the engine's own phases, looked up again after a profiler reset.
  enum Phase { kFixedUpdate, kStart, kUpdate, kRoutines, kLateUpdate, kInterface, kEndOfFrame, kPhaseCount };
  void resolveSections();
  template <class F>
  void eachModule(F&& call);
  EngineConfig config_;
  std::vector<Entry> modules_;
  int phaseSection_[kPhaseCount] = {};
  uint32_t profilerGeneration_ = ~0u;
};

}  // namespace eng
