/*
 * Carries messages from the host to the game and calls from the game to the host, and picks the
 * activity that stands for the host. Queue, call record, activity and quit flag sit in one static
 * state behind the static Host functions. Each frame the module first delivers what was queued,
 * then lets the activity advance, so an answer posted by the activity's frame() reaches the game
 * on the next frame. Calls go the other way at once, and are recorded whether or not an activity
 * is set.
 */
#include "platform/host/Host.h"

#include <cstdlib>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HostActivity.h"
#include "platform/host/MiniMapMarker.h"
#include "platform/host/MiniMapView.h"
#include "platform/host/TestHost.h"
#include "platform/store/ProfileStore.h"

namespace eng {
namespace {
using Message = Host::Message;
struct HostState {
  std::vector<Message> queue;
  std::vector<std::string> calls;
  std::unique_ptr<HostActivity> activity;
  std::string callbackObject = "AndroidBridge";
  bool quit = false;
};
// Built on first use, so it is ready for whichever caller comes first.
HostState& state() {
  static HostState s;
  return s;
}
std::function<void(std::vector<Message>&)>& deliveryHook() {
  static std::function<void(std::vector<Message>&)> h;
  return h;
}

class HostModule final : public Module {
 public:
  explicit HostModule(std::unique_ptr<HostActivity> activity) {
    // Drops messages and calls left from an earlier run. The delivery hook and the callback object
    // name are not reset by this.
    Host::clear();
    Host::setActivity(std::move(activity));
  }
  ~HostModule() override { Host::setActivity(nullptr); }
  const char* name() const override { return "host"; }
  void beginFrame() override {
    Host::deliver();
    // Unscaled time keeps the activity running when the game's time scale is zero.
    if (HostActivity* a = Host::activity()) a->frame(Time::unscaledDeltaTime());
  }
  void sceneLoaded(int) override {
    if (HostActivity* a = Host::activity()) a->sceneLoaded();
  }
};
}  // namespace

void Host::postMessage(std::string objectName, std::string operation, std::string argument) {
  state().queue.push_back({std::move(objectName), std::move(operation), std::move(argument)});
}

int Host::deliver() {
  std::vector<Message> now;
  // The swap leaves the shared queue empty, so a handler that posts a message appends there and
  // not to the vector being looped over.
  now.swap(state().queue);
  // Runs even when nothing is queued, which lets a hook add messages to an empty frame.
  if (deliveryHook()) deliveryHook()(now);
  int n = 0;
  for (const Message& m : now) {
    // Looked up for each message in turn, since an earlier handler may have switched objects on or
    // off.
    Object* o = World::instance().find(m.object);
    if (!o) {
      Log::warning("host message " + m.op + "(\"" + m.arg + "\"): no active object named '" + m.object + "'");
      // A message that finds no receiver is dropped, not queued again, and is left out of the
      // count: three messages with one unknown object return 2.
      continue;
    }
    if (!o->sendMessage(m.op, Value(m.arg))) {
      Log::warning("host message: no component of '" + m.object + "' has '" + m.op + "'");
      continue;
    }
    ++n;
  }
  return n;
}

// There is one hook at a time; an empty function removes it.
void Host::setDeliveryHook(std::function<void(std::vector<Message>&)> hook) {
  deliveryHook() = std::move(hook);
}

size_t Host::pending() {
  return state().queue.size();
}

void Host::clear() {
  state().queue.clear();
  state().calls.clear();
  state().quit = false;
}

// Records the call before acting on it, for example "ShowVideoAD 2". "OutGame" without an argument
// counts as code 0, which does not quit.
void Host::callActivity(std::string_view method, std::optional<int> argument) {
  std::string line(method);
  if (argument) line += " " + std::to_string(*argument);
  state().calls.push_back(line);
  Log::info("host call: " + line);
  HostActivity* a = activity();
  if (method == "OutGame" && !a && argument.value_or(0) == 1) Host::quit();  // no host: close anyway
  if (!a) return;
  if (method == "OutGame") a->outGame(argument.value_or(0));
  else a->call(method, argument);
}

// Only the subject goes into the call record; the body appears in the log line.
void Host::share(std::string_view subject, std::string_view body) {
  std::string line = "share " + std::string(subject);
  state().calls.push_back(line);
  Log::info("host call: " + line + ": " + std::string(body));
  if (HostActivity* a = activity()) a->share(subject, body);
}

const std::vector<std::string>& Host::calls() {
  return state().calls;
}

// Destroys the previous activity, so a pointer obtained from activity() must not be kept across
// this call.
void Host::setActivity(std::unique_ptr<HostActivity> activity) {
  state().activity = std::move(activity);
}
HostActivity* Host::activity() {
  return state().activity.get();
}

void Host::setCallbackObject(std::string objectName) {
  state().callbackObject = std::move(objectName);
}
const std::string& Host::callbackObject() {
  return state().callbackObject;
}

bool Host::quitRequested() {
  return state().quit;
}
void Host::quit() {
  // The profile is flushed before either quit flag is raised. Host and World keep separate flags,
  // and clear() resets only the one here.
  ProfileStore::flush();
  state().quit = true;
  RunReport::set("outcome", std::string("quit"));
  World::instance().quit();
}

// ---- activities ----------------------------------------------------------------------------

void HostActivity::outGame(int code) {
  if (code == 1) Host::quit();
}

// Reads the callback object name when the answer is posted, so a name set while the video played
// is the one used.
void HostActivity::answerVideo(std::string_view id) {
  Host::postMessage(Host::callbackObject(), "VideoHandleAds", std::string(id));
}

std::unique_ptr<HostActivity> makeHostActivity(std::string_view spec, bool headless) {
  if (spec.empty()) spec = headless ? "test" : "desktop";
  // "desktop:5" splits into kind "desktop" and option "5". Without a colon the whole text is the
  // kind, and an empty option keeps the default.
  std::string_view kind = spec.substr(0, spec.find(':'));
  std::string_view option = spec.find(':') == std::string_view::npos ? "" : spec.substr(spec.find(':') + 1);
  if (kind == "test") {
    TestHost::Mode mode = TestHost::Mode::Once;
    if (!option.empty() && !TestHost::parseMode(option, mode)) {
      Log::error("TORVANE_HOST: unknown test host mode \"" + std::string(option) +
                 "\" (once, never, twice, wrong, after-scene)");
      return nullptr;
    }
    return std::make_unique<TestHost>(mode);
  }
  if (kind == "desktop") {
    float seconds = 3.0f;
    if (!option.empty()) {
      char* end = nullptr;
      std::string text(option);
      float v = std::strtof(text.c_str(), &end);
      // Rejects text with no number, trailing characters such as "5s", and values outside the
      // range; 0 is refused and 60 accepted. Writing the range test as a negation also turns away
      // NaN.
      if (end == text.c_str() || *end || !(v > 0 && v <= 60)) {
        Log::error("TORVANE_HOST: the desktop video length must be 0..60 seconds, got \"" + text + "\"");
        return nullptr;
      }
      seconds = v;
    }
    return std::make_unique<DesktopHost>(seconds);
  }
  Log::error("TORVANE_HOST: unknown host \"" + std::string(spec) + "\" (desktop[:seconds], test[:mode])");
  return nullptr;
}

void installHostModule(Engine& engine) {
  (void)MiniMapMarker::staticClass();
  (void)MiniMapView::staticClass();
  const char* env = std::getenv("TORVANE_HOST");
  auto activity = makeHostActivity(env ? env : "", engine.config().headless);
  // An unknown or malformed setting falls back to the default for this run mode. An empty spec
  // always yields an activity, so the pointer can be used below.
  if (!activity) activity = makeHostActivity("", engine.config().headless);
  Log::info(std::string("host: ") + activity->name());
  // Before the render module's input sampling and everything else: host messages come first.
  engine.addModule(std::make_unique<HostModule>(std::move(activity)), -120);
}

}  // namespace eng
