#pragma once
// Messages from the host platform (the phone's activity, or the desktop stand-in) to the game:
// queued from anywhere and delivered at the start of the next frame, by object name (an active
// object) and operation name, with one string argument.
#include <string>

namespace eng {

class Host {
 public:
  static void postMessage(std::string objectName, std::string operation, std::string argument = {});
  // Delivers every queued message (the host module calls it in beginFrame). Messages posted while
  // delivering wait for the next frame. Returns how many were delivered.
  static int deliver();
  static size_t pending();
  static void clear();
};

class Engine;
// Adds the host module (message delivery first in the frame).
void installHostModule(Engine& engine);

}  // namespace eng
