/*
 * Runs the mission scene with the host module installed and a test host as the activity. The
 * bridge's ad state is cleared before and after each test. A test calls answer or press, and both
 * run one frame so the scene has reacted before the next check.
 */
#include "host/HostSceneFixture.h"

#include "platform/core/Engine.h"

namespace hosttest {

void HostScene::SetUp() {
  MissionScene::SetUp();
  Android_Kiln_Ads::resetState();
  // The base set-up comes first because the module goes into the current engine, which is
  // dereferenced here.
  eng::installHostModule(*eng::Engine::current());
  hostAnswers(eng::TestHost::Mode::Once);
}

void HostScene::TearDown() {
  MissionScene::TearDown();
  Android_Kiln_Ads::resetState();
  eng::Host::setCallbackObject("AndroidBridge");
}

void HostScene::hostAnswers(eng::TestHost::Mode mode) {
  eng::Host::setActivity(std::make_unique<eng::TestHost>(mode));
}

void HostScene::answer(const std::string& id) {
  eng::Host::postMessage("AndroidBridge", "VideoHandleAds", id);
  frame();
}

void HostScene::press(void (Wachteep::*button)()) {
  Wachteep* w = Wachteep::ins.get();
  ASSERT_NE(w, nullptr);
  (w->*button)();
  frame();
}

ExtraItemADs& HostScene::offers() {
  return *find("/GP_Manager")->getComponent<ExtraItemADs>();
}

}  // namespace hosttest
