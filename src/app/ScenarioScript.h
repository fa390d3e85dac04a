#pragma once
// Scenario scripts (--input FILE): one event a line, "<seconds> <verb> <args>":
//   button NAME down|up        hold or release a virtual button of the touch-control layer
//   tap NAME                   press a virtual button for exactly one frame
//   axis NAME VALUE            set a virtual axis (holds until set again)
//   click /Path/To/UiButton    click a button (or flip a toggle, or tap a touch button)
//   call /Object Component.Operation [arg]   run an operation by name; arg: int, float, true/false,
//                                            else text ("quoted" is always text)
//   quit                       end the run
// '#' starts a comment; names and paths with blanks are written in double quotes
// (call "/FPS Player" FPSPlayer.Die). Times are seconds since the scene started: game seconds while
// the game runs, real seconds while it is paused (time scale 0), so that a script can un-pause.
// Events run in file order, each once its time has come; the clock restarts at every scene load, so
// the events after a scene change count from the new scene's start. A malformed line is an error
// naming the file and line, reported before anything runs.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

namespace torvane {

enum class ScenarioVerb { Button, Tap, Axis, Click, Call, Quit };

struct ScenarioEvent {
  double time = 0;  // seconds since the scene started
  ScenarioVerb verb = ScenarioVerb::Quit;
  std::string name;  // button / axis name, or object path for click and call
  bool down = false;
  float value = 0;
  std::string component, operation;
  std::optional<std::string> argument;
  bool argumentQuoted = false;
  int line = 0;
};

class ScenarioScript {
 public:
  // Errors are "file:line: message"; on any error the result is empty. After the first
  // kMaxErrors, further errors are counted in one last line.
  static constexpr size_t kMaxErrors = 20;
  static std::vector<ScenarioEvent> parse(const std::string& path, std::vector<std::string>& errors);
  static std::vector<ScenarioEvent> parseText(std::string_view text, std::string_view fileLabel,
                                              std::vector<std::string>& errors);
};

class ScenarioPlayer {
 public:
  ScenarioPlayer(std::vector<ScenarioEvent> events, std::string fileLabel);
  // Advances the scene clock by one frame and applies every event that is due.
  // Returns the number applied.
  int update(float gameDelta, float realDelta, float timeScale);
  void sceneStarted() { clock_ = 0; }
  bool finished() const { return next_ >= events_.size(); }
  double clock() const { return clock_; }
  int failures() const { return failures_; }
  // Applies one event now; false (with a log line) when its target is missing or refuses it.
  bool apply(const ScenarioEvent& e);
  // At the end of the run: one log line (and a failure) for every button or axis name the script
  // set that nothing in the game ever read, since such an event did nothing.
  void reportUnreadNames();

 private:
  std::vector<ScenarioEvent> events_;
  std::string file_;
  size_t next_ = 0;
  double clock_ = 0;
  int failures_ = 0;
  struct Injected {
    int line;
    bool axis;
  };
  std::map<std::string, Injected> injected_;  // first button, tap or axis event of each name
};

// Parses the script and adds a module that plays it at the start of every frame (after device
// input, before the touch-control layer merges its sources). False with errors when it does not parse.
bool installScenario(eng::Engine& engine, const std::string& path, std::vector<std::string>& errors);
// The installed player, or nullptr.
ScenarioPlayer* currentScenario();

}  // namespace torvane
