/*
 * Turns the program's arguments into an Options record, or into an error text. parseCommandLine
 * builds a Parser whose option table writes into the caller's Options, with the strict checks run
 * on the text before CLI11 converts it. Window sizes and shots stay text during the parse;
 * afterwards the subcommand is recorded, they are split, and options that contradict each other
 * are refused. An empty result means success; after an error the Options may be partly filled.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace torvane {
namespace {

// Values are read strictly: decimal only, no blanks, no hexadecimal, no "inf" or "nan". CLI11's
// own conversions are more lenient (strtoll with base 0, strtold), so every typed option goes
// through one of these checks first.
template <class T>
bool wholeNumber(const std::string& s, T& out) {
  if (s.empty() || s[0] == '+') return false;
  // from_chars stops at the first character it cannot use, so the end pointer must be checked too:
  // "12x" reads 12 but stops before the x and is refused. A value too large for T comes back as an
  // error code.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool decimalNumber(const std::string& s, double& out) {
  if (s.empty() || s[0] == '+') return false;
  // Without the hex format "0x10" reads as 0 and stops at the x, so it is refused. from_chars does
  // accept "inf" and "nan", which is why isfinite is needed.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out,
                           std::chars_format::fixed | std::chars_format::scientific);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

std::string inQuotes(const std::string& s) {
  return "\"" + s + "\"";
}

CLI::Validator integerIn(long long lo, long long hi, std::string what) {
  return CLI::Validator(
      [=](std::string& s) -> std::string {
        long long v;
        // Read as long long whatever the option's own type, so a number too big for an int is
        // compared with the range at full width. The range is repeated by hand in `what`; change
        // both together.
        if (!wholeNumber(s, v) || v < lo || v > hi) return "needs " + what + ", got " + inQuotes(s);
        return {};
      },
      "INT");
}

CLI::Validator anyUnsigned(std::string what) {
  return CLI::Validator(
      [=](std::string& s) -> std::string {
        uint64_t v;
        // A minus sign is read only for signed types, so "-1" fails here, while values above the
        // long long range still pass.
        return wholeNumber(s, v) ? std::string() : "needs " + what + ", got " + inQuotes(s);
      },
      "UINT");
}

// "EVENT[+SECONDS]:FILE" (--shot); an error text, or empty when it reads.
std::string readShot(const std::string& text, Options::Shot& out) {
  // The first colon splits, so the file name may hold more of them. "intro_end+1.5:a.png" gives
  // event "intro_end", 1.5 seconds and file "a.png"; "+2:a.png" leaves no event name and is
  // refused.
  const size_t colon = text.find(':');
  std::string when = text.substr(0, colon);
  out = Options::Shot{};
  if (colon == std::string::npos || colon + 1 == text.size()) return "needs EVENT[+SECONDS]:FILE, got " + inQuotes(text);
  out.file = text.substr(colon + 1);
  if (const size_t plus = when.find('+'); plus != std::string::npos) {
    if (!decimalNumber(when.substr(plus + 1), out.afterSeconds) || out.afterSeconds < 0 || out.afterSeconds > 3600)
      return "needs SECONDS from 0 to 3600 after the event, got " + inQuotes(text);
    when.resize(plus);
  }
  if (when.empty()) return "needs an event name before the colon, got " + inQuotes(text);
  out.event = when;
  return {};
}

// lo < value <= hi when `openBelow`, else lo <= value <= hi.
CLI::Validator numberIn(double lo, double hi, bool openBelow, std::string what) {
  return CLI::Validator(
      [=](std::string& s) -> std::string {
        double v;
        // --seconds sets openBelow, so 0 is refused there, while --at accepts 0.
        bool ok = decimalNumber(s, v) && (openBelow ? v > lo : v >= lo) && v <= hi;
        return ok ? std::string() : "needs " + what + ", got " + inQuotes(s);
      },
      "NUMBER");
}

CLI::Validator nonEmpty(std::string what) {
  // Tests only that there is some text; whether the file, folder or scene exists is not looked up
  // here.
  return CLI::Validator(
      [=](std::string& s) { return s.empty() ? "needs " + what + ", got \"\"" : std::string(); }, "TEXT");
}

CLI::Validator windowSize() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        // Splits at the first lower-case x. In "800x600x2" the height text is "600x2", which is no
        // whole number, so it is refused. The upper limit of 7680x4320 applies too, though the
        // message names only the minimum.
        size_t x = s.find('x');
        int w = 0, h = 0;
        if (x == std::string::npos || !wholeNumber(s.substr(0, x), w) || !wholeNumber(s.substr(x + 1), h) ||
            w < 320 || h < 240 || w > 7680 || h > 4320)
          return "needs WIDTHxHEIGHT (at least 320x240), got " + inQuotes(s);
        return {};
      },
      "WxH");
}

// Upper limit for --seconds and --at; the text of the --seconds check spells it out as 1e9.
constexpr double kSecondsMax = 1e9;

// The option table: one line per option. --help is generated from it.
void describeOptions(CLI::App& app, Options& o, std::string& size, std::vector<std::string>& shots) {
  app.add_flag("--headless", o.headless, "no window, no audio device, fixed frame step");
  app.add_option_function<int>(
         "--mission", [&o](const int& n) { o.mission = n; }, "start mission N in the mission scene")
      ->check(integerIn(1, 999, "a mission number from 1"));
  app.add_option("--scene", o.scene, "start in a scene (menu 0, mission 1, demo, ...)")
      ->check(nonEmpty("a scene name or index"));
  app.add_flag("--skip-intro", o.skipIntro, "start play at once (no briefing, no fly-over)");
  app.add_flag("--autoplay", o.autoplay, "the built-in bot plays");
  // A bare --campaign takes the default string "0", so the range has to begin at 0, unlike that of
  // --mission.
  app.add_option_function<int>("--campaign", [&o](const int& k) { o.campaign = k; }, "the bot plays the missions in order from the menu on a fresh profile; K stops after K missions")->expected(0, 1)->default_str("0")->check(integerIn(0, 999, "a number of missions"));
  app.add_option("--input", o.inputFile, "play a scenario script")->check(nonEmpty("a scenario file"));
  app.add_option_function<double>(
         "--seconds", [&o](const double& s) { o.seconds = s; },
         "stop after S seconds (headless: of the fixed frame clock)")
      ->check(numberIn(0, kSecondsMax, true, "a positive number of seconds up to 1e9"));
  app.add_option_function<uint64_t>(
         "--frames", [&o](const uint64_t& k) { o.frames = k; }, "stop after K frames")
      ->check(integerIn(1, std::numeric_limits<long long>::max(), "a positive integer"));
  app.add_option("--timescale", o.timescale, "run the clock X times faster (windowed demos)")
      ->check(numberIn(0.01, 100, false, "a number in 0.01..100"));
  app.add_option("--fps", o.fps, "headless frame rate (default 60)")
      ->check(integerIn(1, 1000, "an integer 1..1000"));
  app.add_option("--seed", o.seed, "random seed (default 1)")->check(anyUnsigned("a non-negative integer"));
  app.add_option("--profile", o.profilePath,
                 "profile file (else $TORVANE_PROFILE, else the user's data folder)")
      ->check(nonEmpty("a file path"));
  app.add_option("--report", o.reportPath, "write a JSON report when the run ends (FILE or - for stdout)")
      ->check(nonEmpty("a file path or -"));
  app.add_option("--screenshot", o.screenshotPath, "write a PNG of the rendered frame (with --at SECONDS)")
      ->check(nonEmpty("a file path"));
  app.add_option("--at", o.screenshotAt, "time of the screenshot in seconds (default 2)")
      ->check(numberIn(0, kSecondsMax, false, "a time in seconds"));
  // TakeAll overrides the parser's TakeLast, so repeated shots add up. The check parses into a
  // scratch Shot just for the error text; the real ones are filled in after the parse.
  app.add_option("--shot", shots,
                 "EVENT[+SECONDS]:FILE: a PNG of the frame SECONDS of game time after the report's events.EVENT "
                 "(flyover_end, intro_end, ...); repeatable; the run ends once all are written")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->check(CLI::Validator(
          [](std::string& s) {
            Options::Shot shot;
            return readShot(s, shot);
          },
          "EVENT[+SECONDS]:FILE"));
  app.add_option("--content", o.contentDir, "content folder (else $TORVANE_CONTENT, else the source tree)")
      ->check(nonEmpty("a folder"));
  app.add_option("--size", size, "window size (default 1280x720)")->check(windowSize());
  app.add_flag("--fullscreen", o.fullscreen, "start in full screen (F11 toggles)");
  app.add_flag("--gles", o.gles, "draw through OpenGL ES 3.0 only, as on a phone (also TORVANE_GLES=1)");
  app.add_flag("--quiet", o.quiet, "only warnings and errors on the console");
  app.add_flag("--timings", o.timings, "time every frame section; the report gets their mean and 95th percentile");
  app.add_flag("--yes", o.yes, "profile restore: restore without asking");
  app.add_option("--record", o.recordFile,
                 "record every input of the run, and a state hash each second, to FILE")
      ->check(nonEmpty("a file path"));
  app.add_option("--replay", o.replayFile,
                 "play a record back (headless or in a window) and check it runs the same")
      ->check(nonEmpty("a record file"));
}

// The CLI11 app together with the storage its options write to. The app keeps references to size,
// shots, words and the caller's Options, so a Parser must stay in place, and the Options must
// outlive it.
struct Parser {
  CLI::App app{"Torvane, a first-person shooter", "torvane"};
  CLI::App* profile = nullptr;
  CLI::App* checkContent = nullptr;
  CLI::App* fields = nullptr;
  std::string fieldsClass;
  CLI::App* help = nullptr;
  std::string size;
  std::vector<std::string> shots;
  static constexpr const char* kWordNames[3] = {"action", "key", "value"};
  static constexpr const char* kWordHelp[3] = {"dump | get | set | reset | snapshots | restore | help",
                                               "the key (get, set) or snapshot number (restore)",
                                               "the value (set)"};
  // Indexed in step with kWordNames, kWordHelp and wordOptions: action, key, value.
  std::array<std::string, 3> words;
  std::array<CLI::Option*, 3> wordOptions{};

  explicit Parser(Options& o) {
    // Must come before the options are added, since each takes its defaults on creation. With
    // TakeLast a repeated option is no error: "--fps 30 --fps 60" runs at 60.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    describeOptions(app, o, size, shots);
    profile = app.add_subcommand(
        "profile",
        "inspect and edit a profile: dump | get KEY | set KEY VALUE | reset | snapshots | restore N");
    // Fallthrough lets the general options follow the subcommand, as in `profile dump --quiet`.
    profile->fallthrough();
    // Three single positionals rather than one list, so that "--" anywhere after "profile" still
    // belongs to it (`profile set KEY -- -x`); a negative number needs no "--" at all.
    for (size_t i = 0; i < words.size(); ++i)
      wordOptions[i] = profile->add_option(kWordNames[i], words[i], kWordHelp[i]);
    checkContent = app.add_subcommand("check-content", "validate every scene, template and catalogue");
    checkContent->fallthrough();
    // The comma splits "3,7" into two values before the check, so each number is tested by itself,
    // and TakeAll keeps both.
    checkContent
        ->add_option("--pending-missions", o.pendingMissions,
                     "missions still being authored (N,N,...): their playability problems are listed, not failed")
        ->delimiter(',')
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(integerIn(1, 999, "mission numbers from 1"));
    fields = app.add_subcommand("fields",
                                "list the tuning fields of every component (or of one): type, default, "
                                "unit, range and help");
    fields->add_option("component", fieldsClass, "a component class, e.g. FPSRigidBodyWalker");
    fields->fallthrough();
    help = app.add_subcommand("help", "list the options");
    // A subcommand is optional, and one is the most a run may name.
    app.require_subcommand(0, 1);
  }
};

// Flattens a library message that may span several lines, so the caller gets an error of one line.
std::string oneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string usageText() {
  // The option table needs an Options to bind to, even though nothing is parsed here.
  Options o;
  Parser p(o);
  return p.app.help();
}

std::string parseCommandLine(const std::vector<std::string>& args, Options& o) {
  Parser p(o);
  // `args` comes without the program name, which CLI11 expects first and skips. The pointers
  // borrow from `args`, which outlives the parse.
  std::vector<const char*> argv{"torvane"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    // The handlers for particular errors must stay ahead of ParseError, their common base, which
    // would otherwise catch them all.
    p.app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    o.command = Options::Command::Help;
    return {};
  } catch (const CLI::ExtrasError&) {
    std::string extra;
    // Passing true also collects the words left over in subcommands.
    for (const std::string& a : p.app.remaining(true)) extra += (extra.empty() ? "" : " ") + inQuotes(a);
    return "unknown option or argument " + extra + " (torvane --help lists them)";
  } catch (const CLI::ArgumentMismatch& e) {
    std::string what = e.what();
    // Keeps the option name before the colon, so the message becomes, for example, "--seed: needs
    // a value".
    return what.substr(0, what.find(':')) + ": needs a value";
  } catch (const CLI::ParseError& e) {
    return oneLine(e.what());
  }
  if (p.help->parsed()) o.command = Options::Command::Help;
  if (p.profile->parsed()) {
    o.command = Options::Command::Profile;
    // Stops at the first word not given. Asking count() rather than looking at the text tells an
    // empty value that was typed from one left out.
    for (size_t i = 0; i < p.words.size() && p.wordOptions[i]->count() > 0; ++i)
      o.commandArgs.push_back(p.words[i]);
  }
  if (p.checkContent->parsed()) o.command = Options::Command::CheckContent;
  if (p.fields->parsed()) {
    o.command = Options::Command::Fields;
    if (!p.fieldsClass.empty()) o.commandArgs.push_back(p.fieldsClass);
  }
  // Every text has passed the same function as a check, so the result is not needed here.
  for (const std::string& text : p.shots) readShot(text, o.shots.emplace_back());
  // The check refuses an empty size, so empty means --size was not given and the default width and
  // height stand.
  if (!p.size.empty()) {
    size_t x = p.size.find('x');
    wholeNumber(p.size.substr(0, x), o.width);
    wholeNumber(p.size.substr(x + 1), o.height);
  }
  // Conflicts are judged after the whole parse, as the options may come in any order.
  if (o.campaign && (o.mission || !o.scene.empty() || !o.inputFile.empty()))
    return "--campaign starts at the menu; it cannot be combined with --mission, --scene or --input";
  if (o.campaign) o.autoplay = true;
  // Naming the mission scene itself, as "mission" or "1", is merely redundant and allowed.
  if (o.mission && !o.scene.empty() && o.scene != "mission" && o.scene != "1")
    return "--mission starts the mission scene; it cannot be combined with --scene " + o.scene;
  return {};
}

}  // namespace torvane
