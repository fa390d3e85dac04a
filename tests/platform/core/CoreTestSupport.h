#pragma once
// Small components and helpers shared by the core tests.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace coretest {

// Every lifecycle call appends "<name>:<callback>" to this journal.
std::vector<std::string>& journal();

class Recorder : public eng::Component {
  TORVANE_COMPONENT(Recorder, eng::Component)
 public:
  static void describe(eng::ClassBuilder<Recorder>& c);
  std::string label = "r";
  float volume = 0.5f;  // declared 0..1
  float gain = 1;       // any number
  int counted = 0;
  int pings = 0;
  std::string lastArg;
  eng::Ref<eng::Object> target;
  eng::Ref<Recorder> peer;
  eng::Ref<eng::Component> any;
  void awake() override { log("awake"); }
  void onEnable() override { log("enable"); }
  void start() override { log("start"); }
  void update() override { log("update"); }
  void lateUpdate() override { log("late"); }
  void fixedUpdate() override { log("fixed"); }
  void onDisable() override { log("disable"); }
  void onDestroy() override { log("destroy"); }
  void Ping() { ++pings; }
  void Say(std::string s) { lastArg = s; }
  void Count(int n) { counted += n; }
  void Mark() { log("mark"); }
  void log(const char* what) { journal().push_back(label + ":" + what); }
};

// Builds a fresh engine whose content folder is tests/fixtures/content.
struct EngineFixture {
  EngineFixture();
  eng::Engine engine;
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  eng::Object* make(const std::string& name, const std::string& label, bool active = true, eng::Object* parent = nullptr);
};

}  // namespace coretest
