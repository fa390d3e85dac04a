// Calls to the host: recorded in order, handed to the activity; the test host's answers and the
// desktop stand-in's video overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/Host.h"
#include "platform/host/HostActivity.h"
#include "platform/host/TestHost.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIModule.h"

namespace hostcalls {
// Collects the video callbacks the host sends to the bridge object.
class VideoSink : public eng::Component {
  TORVANE_COMPONENT(VideoSink, eng::Component)
 public:
  std::vector<std::string> got;
  void VideoHandleAds(std::string id) { got.push_back(id); }
  // Messages find the method by this registered name; without the entry the host's answer would
  // not arrive.
  static void describe(eng::ClassBuilder<VideoSink>& c) { c.op("VideoHandleAds", &VideoSink::VideoHandleAds); }
};
TORVANE_REGISTER_COMPONENT(VideoSink)
}  // namespace hostcalls

namespace {
using namespace eng;
using hostcalls::VideoSink;

// Sets up an engine with the given activity and a bridge object to receive its answers. The world
// and the host settings are reached through statics, so the destructor has to undo what the
// constructor set.
struct HostRig {
  explicit HostRig(std::unique_ptr<HostActivity> activity) : engine() {
    installHostModule(engine);
    Host::setActivity(std::move(activity));
    // Must match the name of the object created next, as messages are addressed by object name.
    Host::setCallbackObject("Bridge");
    sink = World::instance().createEmpty("Bridge")->addComponent<VideoSink>();
  }
  // The body runs before the engine member is destroyed, so the objects are cleared while the
  // engine still exists. The callback name is put back for tests that rely on "AndroidBridge".
  ~HostRig() {
    World::instance().clearAll();
    Host::setCallbackObject("AndroidBridge");
  }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  Engine engine;
  // Owned by the Bridge object in the world, so it is valid only until that object is cleared.
  VideoSink* sink = nullptr;
};

TEST(HostCalls, EveryCallIsRecordedInOrderAndOnlyOutGameOneQuits) {
  HostRig rig(std::make_unique<TestHost>(TestHost::Mode::Never));
  Host::callActivity("ShowVideoAD", 2);
  Host::callActivity("OutGame", 0);
  Host::callActivity("SetHuiTui");
  Host::share("Torvane", "Play with me");
  Host::callActivity("SetHuiTuiID");
  EXPECT_FALSE(Host::quitRequested());
  EXPECT_FALSE(World::instance().quitRequested());
  // Leaves a write pending, so that the zero checked after quitting proves a commit.
  ProfileStore::setInt("TotalDoller", 40);
  Host::callActivity("OutGame", 1);
  // An entry is the name and, if given, the argument; a share keeps its subject but not its text.
  EXPECT_EQ(Host::calls(), (std::vector<std::string>{"ShowVideoAD 2", "OutGame 0", "SetHuiTui", "share Torvane",
                                                     "SetHuiTuiID", "OutGame 1"}));
  EXPECT_TRUE(Host::quitRequested());
  EXPECT_TRUE(World::instance().quitRequested());
  EXPECT_EQ(ProfileStore::pendingWrites(), 0u);  // committed before closing
  // Otherwise the quit request could carry over into the next test in this process.
  World::instance().clearQuit();
}

TEST(HostCalls, TestHostAnswersAsItsModeSays) {
  struct Case {
    const char* mode;
    // Both lists hold everything received so far: "once" still has a single "4" after the load,
    // not a second one.
    std::vector<std::string> beforeLoad, afterLoad;
  } cases[] = {
      {"once", {"4"}, {"4"}},
      {"never", {}, {}},
      {"twice", {"4", "4"}, {"4", "4"}},
      {"wrong", {"5"}, {"5"}},
      {"after-scene", {}, {"4"}},
  };
  for (const Case& c : cases) {
    TestHost::Mode mode;
    ASSERT_TRUE(TestHost::parseMode(c.mode, mode)) << c.mode;
    HostRig rig(std::make_unique<TestHost>(mode));
    Host::callActivity("ShowVideoAD", 4);
    Host::callActivity("OutGame", 0);  // no answer to anything but a video
    rig.frames(2);
    EXPECT_EQ(rig.sink->got, c.beforeLoad) << c.mode;
    World::instance().dontDestroyOnLoad(&rig.sink->gameObject());
    // The hook is called directly and no scene is really loaded; only "after-scene" holds its
    // answer back until now.
    Host::activity()->sceneLoaded();
    rig.frames(1);
    EXPECT_EQ(rig.sink->got, c.afterLoad) << c.mode;
  }
}

TEST(HostCalls, HostChoiceFromTheEnvironmentValue) {
  // With an empty value the flag decides between test and desktop host; the lines after show that
  // a named host wins over the flag.
  EXPECT_STREQ(makeHostActivity("", true)->name(), "test");
  EXPECT_STREQ(makeHostActivity("", false)->name(), "desktop");
  EXPECT_STREQ(makeHostActivity("desktop:1.5", true)->name(), "desktop");
  EXPECT_EQ(static_cast<TestHost*>(makeHostActivity("test:twice", false).get())->mode(), TestHost::Mode::Twice);
  // An unknown mode, a zero length, a length that is no number and an unknown host each give null
  // rather than a default.
  for (const char* bad : {"test:sometimes", "desktop:0", "desktop:abc", "phone"})
    EXPECT_EQ(makeHostActivity(bad, true), nullptr) << bad;
}

TEST(DesktopHost, AVideoWatchedToTheEndAnswersItsIdAfterItsRealSeconds) {
  auto owned = std::make_unique<DesktopHost>(2.0f);
  // Ownership moves to Host below; this pointer stays usable while the activity remains set.
  DesktopHost* host = owned.get();
  HostRig rig(std::move(owned));
  Host::callActivity("ShowVideoAD", 8);
  ASSERT_TRUE(host->playing());
  ASSERT_NE(World::instance().find("HostVideoOverlay"), nullptr);
  rig.frames(90);  // 1.5 s
  // Half a second is left and the countdown shows 1, not 0.
  EXPECT_EQ(World::instance().findPath("/HostVideoOverlay/Countdown")->getComponent<UIText>()->text, "1");
  EXPECT_TRUE(rig.sink->got.empty());
  // 130 frames in all, about 2.17 s, which passes the video's two seconds.
  rig.frames(40);
  EXPECT_FALSE(host->playing());
  EXPECT_EQ(rig.sink->got, std::vector<std::string>{"8"});
  EXPECT_EQ(World::instance().find("HostVideoOverlay"), nullptr);
}

TEST(DesktopHost, ClosingEarlyOrASecondRequestPaysNothingForTheFirstVideo) {
  auto owned = std::make_unique<DesktopHost>(1.0f);
  DesktopHost* host = owned.get();
  HostRig rig(std::move(owned));
  installUIModule(rig.engine);
  Host::callActivity("ShowVideoAD", 2);
  rig.frames(10);
  ASSERT_TRUE(UI::click("/HostVideoOverlay/Close"));
  EXPECT_FALSE(host->playing());
  // Two seconds, twice the video's length, so a late answer would show up.
  rig.frames(120);
  EXPECT_TRUE(rig.sink->got.empty());

  Host::callActivity("ShowVideoAD", 3);
  rig.frames(10);
  Host::callActivity("ShowVideoAD", 5);  // replaces video 3
  // 1.5 s covers all of video 5 and would also have covered the rest of video 3, so its missing
  // answer is no matter of timing.
  rig.frames(90);
  EXPECT_EQ(rig.sink->got, std::vector<std::string>{"5"});
}

}  // namespace
