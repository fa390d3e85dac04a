#pragma once
// Fixtures for the player tests: an engine (optionally with physics), a scripted input source, a
// stand-in mission controller that records the reports it receives, and rig builders.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "player/InputSource.h"

class FPSPlayer;
class InputControl;
class FPSRigidBodyWalker;

namespace playertest {

// Buttons and axes set by the test; a button's "down" lasts one frame after it is pressed.
class ScriptedInput : public InputSource {
 public:
  bool button(std::string_view n) const override { return held.count(std::string(n)) > 0; }
  bool buttonDown(std::string_view n) const override { return downs.count(std::string(n)) > 0; }
  float axis(std::string_view n) const override {
    auto it = axes.find(std::string(n));
    return it == axes.end() ? 0.0f : it->second;
  }
  void press(const std::string& n) {
    if (!held.count(n)) downs.insert({n, 1});
    held.insert({n, 1});
  }
  void release(const std::string& n) { held.erase(n); }
  void endFrame() { downs.clear(); }
  std::map<std::string, int> held, downs;
  std::map<std::string, float> axes;
};

// Records every report as "Op" or "Op:value".
class ControllerProbe : public eng::Component {
  TORVANE_COMPONENT(ControllerProbe, eng::Component)
 public:
  static void describe(eng::ClassBuilder<ControllerProbe>& c);
  void Health(float v) {
    calls.push_back("Health:" + std::to_string(static_cast<int>(v)));
    lastHealth = v;
  }
  void GameOver() {
    calls.push_back("GameOver");
    gameOverAt = eng::Time::time();
  }
  void StartArmor() { calls.push_back("StartArmor"); }
  void CrossHairShow() {}
  void CrossHairHide() { calls.push_back("CrossHairHide"); }
  void Zoom_in1() { calls.push_back("Zoom_in1"); }
  void Zoom_out() { calls.push_back("Zoom_out"); }
  int count(const std::string& c) const;
  std::vector<std::string> calls;
  float lastHealth = -1, gameOverAt = -1;
};

struct Fixture {
  explicit Fixture(bool physics = false);
  ~Fixture();
  // Frames of `dt` real seconds (the fixed step is dt too, so each frame runs one physics step).
  void frames(int n, float dt = 1.0f / 60.0f);
  void seconds(float s, float dt = 1.0f / 60.0f);
  // "FPS Player" with InputControl and FPSPlayer (and, with `walker`, Rigidbody, capsule,
  // FPSRigidBodyWalker and Footsteps), at `pos`. The controller probe is attached as the controller.
  eng::Object* rig(bool walker, eng::Vec3 pos = {0, 1, 0});
  eng::Object* box(const char* name, eng::Vec3 centre, eng::Vec3 size, const char* tag = "Untagged",
                   bool trigger = false);

  std::unique_ptr<eng::Engine> engine;
  ScriptedInput input;
  const InputSource* previous = nullptr;
  ControllerProbe* controller = nullptr;
  FPSPlayer* player = nullptr;
  InputControl* in = nullptr;
  FPSRigidBodyWalker* walker = nullptr;
};

}  // namespace playertest
