#pragma once
// The host platform (the phone's activity, or a desktop or test stand-in) and the game.
//
// Messages from the host to the game are queued from anywhere and delivered at the start of the next
// frame, by object name (an active object) and operation name, with one string argument.
//
// Calls from the game to the host are fire-and-forget: a method name and at most one int argument.
// Every call is recorded in order (the log and the run report show them) and handed to the current
// host activity, which decides what it does and may answer later with a message.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class HostActivity;

class Host {
 public:
  static void postMessage(std::string objectName, std::string operation, std::string argument = {});
  // Delivers every queued message (the host module calls it in beginFrame). Messages posted while
  // delivering wait for the next frame. Returns how many were delivered.
  static int deliver();
  static size_t pending();
  // Drops queued messages and recorded calls, and forgets a quit (tests, engine start).
  // Sees the messages about to be delivered, and may replace them (a replay delivers what was
  // recorded instead of what the game posted).
  struct Message {
    std::string object, op, arg;
  };
  static void setDeliveryHook(std::function<void(std::vector<Message>& messages)> hook);
  static void clear();

  // ---- calls to the host ----
  static void callActivity(std::string_view method, std::optional<int> argument = std::nullopt);
  // A plain-text share sheet with a subject and a body.
  static void share(std::string_view subject, std::string_view body);
  // Every call so far, in order: "ShowVideoAD 2", "OutGame 0", "SetHuiTui", "share <subject>".
  static const std::vector<std::string>& calls();

  // The activity that receives the calls (none: calls are only recorded).
  static void setActivity(std::unique_ptr<HostActivity> activity);
  static HostActivity* activity();
  // The object the host addresses its callbacks to; the game's bridge names itself here.
  static void setCallbackObject(std::string objectName);
  static const std::string& callbackObject();

  // The host closed the game (the profile was committed first).
  static bool quitRequested();
  static void quit();
};

class Engine;
// Adds the host module (message delivery first in the frame) with the activity chosen by
// TORVANE_HOST: "desktop[:seconds]" (a stand-in video overlay, the default with a window) or
// "test[:mode]" (answers at once by default; the default headless), see TestHost.
void installHostModule(Engine& engine);
// The activity a TORVANE_HOST value names; none (with a log line) for an unknown one.
std::unique_ptr<HostActivity> makeHostActivity(std::string_view spec, bool headless);

}  // namespace eng
