#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace torvane {
namespace {

template <class T>
bool parseInt(const std::string& s, T& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

const char* usageText() {
  return "usage: torvane [options]\n"
         "       torvane profile dump|get KEY|set KEY VALUE|reset [--profile PATH]\n"
         "       torvane check-content [--content DIR]\n"
         "options:\n"
         "  --headless            no window, no audio device, fixed frame step\n"
         "  --mission N           start mission N in the mission scene\n"
         "  --scene NAME|INDEX    start in a scene (menu 0, mission 1, demo, ...)\n"
         "  --skip-intro          start play at once (no briefing, no fly-over)\n"
         "  --autoplay            the built-in bot plays\n"
         "  --input FILE          play a scenario script\n"
         "  --seconds S           stop after S seconds (headless: of the fixed frame clock)\n"
         "  --frames K            stop after K frames\n"
         "  --timescale X         run the clock X times faster (windowed demos)\n"
         "  --fps N               headless frame rate (default 60)\n"
         "  --seed N              random seed (default 1)\n"
         "  --profile PATH        profile file (else $TORVANE_PROFILE, else the user's data folder)\n"
         "  --report FILE|-       write a JSON report when the run ends\n"
         "  --screenshot FILE     write a PNG of the rendered frame (with --at SECONDS, default 2)\n"
         "  --content DIR         content folder (else $TORVANE_CONTENT, else the source tree)\n"
         "  --size WxH            window size (default 1280x720)\n"
         "  --fullscreen          start in full screen (F11 toggles)\n"
         "  --quiet               only warnings and errors on the console\n";
}

std::string parseCommandLine(const std::vector<std::string>& args, Options& o) {
  size_t i = 0;
  if (!args.empty()) {
    if (args[0] == "profile") {
      o.command = Options::Command::Profile;
      i = 1;
    } else if (args[0] == "check-content") {
      o.command = Options::Command::CheckContent;
      i = 1;
    } else if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
      o.command = Options::Command::Help;
      return {};
    }
  }
  auto value = [&](const std::string& flag, std::string& out) -> std::string {
    if (i + 1 >= args.size()) return flag + " needs a value";
    out = args[++i];
    return {};
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v, err;
    if (a == "--headless") o.headless = true;
    else if (a == "--skip-intro") o.skipIntro = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--mission") {
      if (!(err = value(a, v)).empty()) return err;
      int n;
      if (!parseInt(v, n) || n < 1 || n > 999) return "--mission needs a mission number from 1, got \"" + v + "\"";
      o.mission = n;
    } else if (a == "--scene") {
      if (!(err = value(a, v)).empty()) return err;
      o.scene = v;
    } else if (a == "--input") {
      if (!(err = value(a, o.inputFile)).empty()) return err;
    } else if (a == "--seconds") {
      if (!(err = value(a, v)).empty()) return err;
      double s;
      if (!parseDouble(v, s) || s <= 0) return "--seconds needs a positive number, got \"" + v + "\"";
      o.seconds = s;
    } else if (a == "--frames") {
      if (!(err = value(a, v)).empty()) return err;
      uint64_t k;
      if (!parseInt(v, k) || k == 0) return "--frames needs a positive integer, got \"" + v + "\"";
      o.frames = k;
    } else if (a == "--timescale") {
      if (!(err = value(a, v)).empty()) return err;
      if (!parseDouble(v, o.timescale) || o.timescale <= 0 || o.timescale > 100)
        return "--timescale needs a number in (0, 100], got \"" + v + "\"";
    } else if (a == "--fps") {
      if (!(err = value(a, v)).empty()) return err;
      if (!parseInt(v, o.fps) || o.fps < 1 || o.fps > 1000) return "--fps needs an integer 1..1000, got \"" + v + "\"";
    } else if (a == "--seed") {
      if (!(err = value(a, v)).empty()) return err;
      if (!parseInt(v, o.seed)) return "--seed needs a non-negative integer, got \"" + v + "\"";
    } else if (a == "--profile") {
      if (!(err = value(a, o.profilePath)).empty()) return err;
    } else if (a == "--report") {
      if (!(err = value(a, o.reportPath)).empty()) return err;
    } else if (a == "--screenshot") {
      if (!(err = value(a, o.screenshotPath)).empty()) return err;
    } else if (a == "--at") {
      if (!(err = value(a, v)).empty()) return err;
      double s;
      if (!parseDouble(v, s) || s < 0) return "--at needs a time in seconds, got \"" + v + "\"";
      o.screenshotAt = static_cast<float>(s);
    } else if (a == "--content") {
      if (!(err = value(a, o.contentDir)).empty()) return err;
    } else if (a == "--size") {
      if (!(err = value(a, v)).empty()) return err;
      size_t x = v.find('x');
      if (x == std::string::npos || !parseInt(v.substr(0, x), o.width) || !parseInt(v.substr(x + 1), o.height) ||
          o.width < 320 || o.height < 240 || o.width > 7680 || o.height > 4320)
        return "--size needs WIDTHxHEIGHT (at least 320x240), got \"" + v + "\"";
    } else if (o.command == Options::Command::Profile && (a.empty() || a[0] != '-')) {
      o.commandArgs.push_back(a);
    } else {
      return "unknown option \"" + a + "\" (torvane --help lists them)";
    }
  }
  if (o.mission && !o.scene.empty() && o.scene != "mission" && o.scene != "1")
    return "--mission starts the mission scene; it cannot be combined with --scene " + o.scene;
  return {};
}

}  // namespace torvane
