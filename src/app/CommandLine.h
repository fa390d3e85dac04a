#pragma once
// The torvane command line. Parsing never exits: errors come back as text (one line) and the
// caller exits with status 2. Every option is declared once, in CommandLine.cpp's option table,
// which also produces --help.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvane {

struct Options {
  enum class Command { Play, Profile, CheckContent, Fields, Help };
  Command command = Command::Play;
  std::vector<std::string> commandArgs;  // for `profile ...` and `fields [Component]`

  bool headless = false;
  bool headlessForced = false;  // no display found: the headless demo runs instead
  std::optional<int> mission;   // --mission N
  std::string scene;            // --scene NAME|INDEX
  bool skipIntro = false;
  bool autoplay = false;
  std::optional<int> campaign;  // --campaign [K]: the bot plays K missions (0: all) from the menu
  std::string inputFile;
  std::optional<double> seconds;
  std::optional<uint64_t> frames;
  double timescale = 1.0;
  int fps = 60;
  uint64_t seed = 1;
  std::string profilePath;
  std::string reportPath;  // "-" = stdout
  std::string screenshotPath;
  float screenshotAt = 2.0f;
  std::string contentDir;
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool gles = false;
  bool quiet = false;
  bool timings = false;  // profile the run: per-section milliseconds in the report
  bool yes = false;      // `profile restore N` without the question
  std::string recordFile, replayFile;  // --record FILE, --replay FILE
  // check-content --pending-missions N,N: missions still being authored, whose playability
  // problems are listed but do not fail the check.
  std::vector<int> pendingMissions;
  // --shot EVENT[+SECONDS]:FILE: a screenshot SECONDS of game time after the report's event.
  struct Shot {
    std::string event, file;
    double afterSeconds = 0;
  };
  std::vector<Shot> shots;
};

// Returns an error line, or an empty string when the arguments are good.
std::string parseCommandLine(const std::vector<std::string>& args, Options& out);
std::string usageText();

}  // namespace torvane
