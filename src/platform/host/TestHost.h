#pragma once
// A host for scenario runs and tests: answers a video request at once, never, twice, with another
// video's id, or only after the next scene load. Chosen with TORVANE_HOST=test:<mode>.
#include <string>
#include <vector>

#include "platform/host/HostActivity.h"

namespace eng {

class TestHost : public HostActivity {
 public:
  enum class Mode { Once, Never, Twice, WrongId, AfterSceneChange };
  explicit TestHost(Mode mode = Mode::Once) : mode_(mode) {}
  // "once", "never", "twice", "wrong", "after-scene"; false for anything else.
  static bool parseMode(std::string_view text, Mode& mode);

  const char* name() const override { return "test"; }
  void call(std::string_view method, std::optional<int> argument) override;
  void sceneLoaded() override;
  Mode mode() const { return mode_; }

 private:
  Mode mode_;
  std::vector<std::string> held_;  // answers waiting for a scene load
};

}  // namespace eng
