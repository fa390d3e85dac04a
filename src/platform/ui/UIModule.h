#pragma once
// The UI module: in beginFrame (after the render module has sampled the devices) it steps the panel
// animators on real time, lays out the canvases, delivers pointers (clicks, sliders, toggles,
// on-screen controls) and merges the touch-control layer's sources. With a GL window it draws every
// canvas in an after-scene pass of the render module.
namespace eng {

class Engine;

// Module order in the frame phases: after the render module (-100, device input), after host
// messages and scenario scripts, before everything else.
constexpr int kUIModuleOrder = -50;

struct UIOptions {
  // Calls Input::beginFrame itself (tests and tools that run without the render module).
  bool sampleDevices = false;
};

void installUIModule(Engine& engine, UIOptions options = {});

}  // namespace eng
