/*
 * Answers ShowVideoAD calls in the way its mode prescribes and ignores other methods. An answer is
 * posted from inside call() itself, except in the after-scene mode, where ids wait in a list until
 * sceneLoaded() posts them in request order.
 */
#include "platform/host/TestHost.h"

#include "platform/core/Log.h"
#include "platform/host/Host.h"

namespace eng {

bool TestHost::parseMode(std::string_view text, Mode& mode) {
  if (text == "once") mode = Mode::Once;
  else if (text == "never") mode = Mode::Never;
  else if (text == "twice") mode = Mode::Twice;
  else if (text == "wrong") mode = Mode::WrongId;
  else if (text == "after-scene") mode = Mode::AfterSceneChange;
  else return false;
  return true;
}

void TestHost::call(std::string_view method, std::optional<int> argument) {
  if (method != "ShowVideoAD") return;
  std::string id = argument ? std::to_string(*argument) : std::string();
  switch (mode_) {
    case Mode::Once: answerVideo(id); break;
    case Mode::Never: break;
    case Mode::Twice:
      answerVideo(id);
      answerVideo(id);
      break;
    // Gives an id that differs from the requested one: 3 is answered with 4, 9 with 1, and a
    // missing argument with 1.
    case Mode::WrongId: answerVideo(std::to_string(argument.value_or(0) % 9 + 1)); break;
    case Mode::AfterSceneChange: held_.push_back(id); break;
  }
}

void TestHost::sceneLoaded() {
  for (const std::string& id : held_) answerVideo(id);
  held_.clear();
}

}  // namespace eng
