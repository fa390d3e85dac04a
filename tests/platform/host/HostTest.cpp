/*
 * Tests four separate parts of the host layer: the network check, messages to game objects, the
 * minimap and the demo HUD. Messages are queued by the host and delivered by the next engine frame
 * to an object and operation looked up by name, with a small component collecting what arrives.
 * The network test changes process-wide state, an override and an environment variable, and resets
 * both. The HUD test loads a real template and drives it by clicks on object paths, with frames
 * run in between.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/host/Host.h"
#include "platform/host/MiniMapMarker.h"
#include "platform/host/MiniMapView.h"
#include "platform/host/Network.h"

namespace hosttest {
class Bridge : public eng::Component {
  TORVANE_COMPONENT(Bridge, eng::Component)
 public:
  std::vector<std::string> got;
  void VideoHandleAds(std::string id) { got.push_back(id); }
  static void describe(eng::ClassBuilder<Bridge>& c) { c.op("VideoHandleAds", &Bridge::VideoHandleAds); }
};
TORVANE_REGISTER_COMPONENT(Bridge)
}  // namespace hosttest

namespace {
using namespace eng;

TEST(Network, OverrideBeatsEnvironmentWhichBeatsInterfaces) {
  // An override left in place would hide the environment value tested next.
  Network::setOverride(std::nullopt);
  setenv("TORVANE_NETWORK", "offline", 1);
  EXPECT_FALSE(Network::reachable());
  setenv("TORVANE_NETWORK", "online", 1);
  EXPECT_TRUE(Network::reachable());
  Network::setOverride(false);
  EXPECT_FALSE(Network::reachable());
  Network::setOverride(std::nullopt);
  setenv("TORVANE_NETWORK", "sideways", 1);  // ignored with a log line
  // The machine's own state is unknown here, so the result is compared with the interface check
  // instead of a fixed answer.
  EXPECT_EQ(Network::reachable(), Network::interfacesUp());
  unsetenv("TORVANE_NETWORK");
}

TEST(Host, MessagesArriveNextFrameByObjectName) {
  Engine engine;
  installHostModule(engine);
  auto* bridge = World::instance().createEmpty("AndroidBridge")->addComponent<hosttest::Bridge>();
  Host::postMessage("AndroidBridge", "VideoHandleAds", "7");
  Host::postMessage("Nobody", "VideoHandleAds", "8");   // logged, dropped
  Host::postMessage("AndroidBridge", "NoSuchOp", "9");  // logged, dropped
  EXPECT_TRUE(bridge->got.empty());
  engine.frame(1.0f / 60);
  EXPECT_EQ(bridge->got, std::vector<std::string>{"7"});
  // Messages that cannot be delivered leave the queue too; they are not tried again.
  EXPECT_EQ(Host::pending(), 0u);
}

TEST(MiniMap, MarkersHideRemoveAndSitRelativeToThePlayer) {
  Engine engine;
  Object* player = World::instance().createEmpty("Player");
  player->setTag("Player");
  player->transform().setPosition({10, 0, 10});
  player->transform().setEulerAngles({0, 90, 0});  // facing +X
  Object* mapObj = World::instance().createEmpty("Map");
  auto* view = mapObj->addComponent<MiniMapView>();
  view->range = 20;
  // 10 m ahead of the player (along +X) is straight up on the map at half the radius.
  auto p = view->mapPoint({20, 0, 10}, false);
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->x, 0, 1e-4);
  EXPECT_NEAR(p->y, 0.5f, 1e-4);
  // 90 m ahead is beyond the range of 20: without clamping there is no point, with it the point
  // sits on the rim at length 1.
  EXPECT_FALSE(view->mapPoint({100, 0, 10}, false).has_value());
  EXPECT_NEAR(glm::length(*view->mapPoint({100, 0, 10}, true)), 1, 1e-4);

  auto* marker = World::instance().createEmpty("Bomb")->addComponent<MiniMapMarker>();
  EXPECT_EQ(MiniMapMarker::all().size(), 1u);
  marker->hide();
  EXPECT_FALSE(marker->visible);
  marker->remove();
  marker->show();  // a removed marker stays off the map
  EXPECT_FALSE(marker->visible);
  EXPECT_TRUE(MiniMapMarker::all().empty());
}

}  // namespace

#include "platform/core/Content.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIModule.h"

namespace {
// The demo scene's HUD: it must load cleanly, draw, and its settings button must reach its panel.
TEST(DemoHud, LoadsDrawsAndItsButtonsReachTheirPanel) {
  eng::Engine engine;
  eng::installHostModule(engine);
  eng::installUIModule(engine, eng::UIOptions{true});
  std::vector<eng::ContentError> errors;
  eng::TemplateRef t = eng::Content::instance().loadTemplate("@templates/demo_hud", &errors);
  // Reports each content error by its text before the assertion below can end the test.
  for (auto& e : errors) ADD_FAILURE() << e.text();
  ASSERT_TRUE(t);
  ASSERT_NE(eng::World::instance().instantiate(t), nullptr);
  for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
  EXPECT_GT(eng::UI::buildDrawLists(1.0f / 60), 1000) << "vertices of a full HUD";
  eng::Object* settings = eng::World::instance().findPath("/HUD/Settings");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(eng::UI::click("/HUD/Settings/Close"));
  // Closing gets a second of frames before it is checked, while opening must show straight after
  // the click.
  for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
  EXPECT_FALSE(settings->activeSelf());
  EXPECT_TRUE(eng::UI::click("/HUD/TopBar/BtnSettings"));
  EXPECT_TRUE(settings->activeSelf());
}
}  // namespace
