/*
 * Runs the program from command line to exit status. Options are parsed first, and the commands
 * that need no game return early; otherwise an engine is configured, the scene list is loaded and
 * checked, modules are installed, and the chosen scene runs frame by frame until a quit, a limit
 * or, when headless, the end of the run. The profile is copied before the scene loads so that the
 * closing summary can show what changed. The report is gathered while the modules are still up,
 * and they are shut down last.
 */
#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/BotCampaign.h"
#include "app/CommandLine.h"
#include "app/FieldsCommand.h"
#include "app/FrameTimings.h"
#include "app/Modules.h"
#include "app/QuitSignals.h"
#include "app/RunRecording.h"
#include "app/ScenarioScript.h"
#include "menu/MM_manager.h"
#include "menu/StoreCatalogue.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/host/Host.h"
#include "platform/render/FramePacer.h"
#include "platform/store/ProfileStore.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

namespace torvane {
namespace {

using json = nlohmann::json;

// describe() ties each JSON field to its member for Content::loadRecord, so a new member is read
// only once it is listed there too.
struct SceneEntry {
  std::string name, file;
  static void describe(eng::RecordBuilder<SceneEntry>& b) {
    b.field("name", &SceneEntry::name, "scene name used by --scene and loads by name");
    b.field("file", &SceneEntry::file, "content-relative scene file");
  }
};
// The order of the file is kept, and it matters: scenes can be picked by index as well as by name.
struct SceneList {
  std::vector<SceneEntry> scenes;
  static void describe(eng::RecordBuilder<SceneList>& b) {
    b.field("scenes", &SceneList::scenes, "index 0 the menu, index 1 the mission scene");
  }
};

constexpr const char* kSceneListFile = "scenes/scenes.json";

// Reads the scene list; `requireFiles` also wants every listed scene file to exist (the check).
bool loadSceneList(SceneList& list, std::vector<eng::ContentError>& errors, bool requireFiles) {
  auto& content = eng::Content::instance();
  if (!content.loadRecord(kSceneListFile, list, errors)) return false;
  // The caller's list may already hold errors from other files, so success is judged by whether it
  // grew here, not by whether it is empty.
  size_t before = errors.size();
  if (list.scenes.empty()) errors.push_back({kSceneListFile, "", "", "scenes", "the list is empty"});
  for (size_t i = 0; i < list.scenes.size(); ++i) {
    const SceneEntry& s = list.scenes[i];
    std::string field = "scenes[" + std::to_string(i) + "]";
    if (s.name.empty()) errors.push_back({kSceneListFile, "", "", field + ".name", "a scene needs a name"});
    // Compares with earlier entries only, so a pair of equal names is reported once, at the later
    // one. Empty names are skipped because they have just been reported.
    for (size_t k = 0; k < i; ++k)
      if (!s.name.empty() && list.scenes[k].name == s.name)
        errors.push_back({kSceneListFile, "", "", field + ".name", "scene \"" + s.name + "\" is listed twice"});
    std::string abs;
    if (!content.resolve(s.file, abs))
      errors.push_back({kSceneListFile, "", "", field + ".file", "\"" + s.file + "\" leaves the content folder"});
    else if (requireFiles && !std::filesystem::is_regular_file(abs))
      errors.push_back({kSceneListFile, "", "", field + ".file", "scene file \"" + s.file + "\" not found"});
  }
  return errors.size() == before;
}

// The check parses into a list of its own and throws it away; only the errors count. Unlike a
// normal start it requires every scene file to exist.
void registerSceneListCheck() {
  eng::Content::instance().registerDataFile(kSceneListFile, [](std::vector<eng::ContentError>& errors) {
    SceneList list;
    loadSceneList(list, errors, true);
  });
}

// A variable that is set but empty counts as no display.
bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

json fieldToJson(const eng::RunReport::Field& f) {
  return std::visit(
      [](auto&& v) -> json {
        using T = std::decay_t<decltype(v)>;
        // A vector has no direct JSON form, so it becomes an array of three numbers; the other
        // field types convert by themselves.
        if constexpr (std::is_same_v<T, eng::Vec3>) return json::array({v.x, v.y, v.z});
        else return json(v);
      },
      f);
}

json buildReport(const std::string& outcome) {
  json r = json::object();
  // These keys are written as null first so that they exist even when nothing reports them. The
  // summary reads them through a const reference, where nlohmann's operator[] requires the key to
  // be present.
  r["mission"] = nullptr;
  r["outcome"] = outcome;
  r["kills"] = nullptr;
  r["target"] = nullptr;
  r["reward"] = nullptr;
  r["clock"] = nullptr;
  r["frames"] = eng::Time::frameCount();
  r["seconds"] = eng::Time::realtimeAsDouble();  // real seconds the run lasted
  r["player"] = json::object();
  for (auto& [name, value] : eng::RunReport::fields()) {
    json* node = &r;
    size_t start = 0, dot;
    // Each dot opens a nested object: "a.b.c" walks to r["a"]["b"] and the value is stored there
    // under "c". A name without a dot lands at the top level and may replace one of the nulls
    // above.
    while ((dot = name.find('.', start)) != std::string::npos) {
      json& child = (*node)[name.substr(start, dot - start)];
      // A null or plain value in the way is replaced by an object, since indexing a number or
      // string by name would throw.
      if (!child.is_object()) child = json::object();
      node = &child;
      start = dot + 1;
    }
    (*node)[name.substr(start)] = fieldToJson(value);
  }
  r["host"]["calls"] = eng::Host::calls();
  r["profile"] = profileAsJson();
  // Optional sections are left out when null, so readers have to ask contains() before using them.
  if (json t = frameTimingsReport(); !t.is_null()) r["timings"] = std::move(t);
  if (json c = campaignReport(); !c.is_null()) r["campaign"] = std::move(c);
  json log = json::array();
  for (auto& l : eng::Log::lines()) log.push_back(l.text);
  r["log"] = log;
  return r;
}

// Strings are returned as they are because dump() would put quotes around them. Null becomes "-",
// which is also how a key that did not exist before the run is shown.
std::string summaryText(const json& v) {
  if (v.is_null()) return std::string("-");
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_float()) return eng::fmt::general(v.get<double>());
  return v.dump();
}

// Keys that differ only in a trailing number ("Star 3", "Temp_percentage =41") and changed in
// numbers are shown as one line with their count, so the summary stays readable.
void printProfileChanges(const json& report, const json& profileBefore) {
  std::printf("  profile changes:\n");
  std::map<std::string, int> families;
  std::vector<std::pair<std::string, std::string>> lines;
  for (auto& [key, value] : report["profile"].items()) {
    // A key missing from the old profile compares as null. The loop walks the new profile only, so
    // keys that were removed during the run are not listed.
    json before = profileBefore.contains(key) ? profileBefore[key] : json();
    if (before == value) continue;
    // Cuts the trailing digits: "Star 3" gives "Star ". For a key made of digits alone the search
    // returns npos, and adding 1 wraps to 0, so the family is the empty string.
    const std::string family = key.substr(0, key.find_last_not_of("0123456789") + 1);
    ++families[family];
    lines.emplace_back(key, summaryText(before) + " -> " + summaryText(value));
  }
  // Three changed keys of a family still get a line each; from four on they share one line. That
  // is why all keys are counted before the first is printed.
  constexpr int kFamilyLine = 4;
  for (auto& [key, change] : lines) {
    const std::string family = key.substr(0, key.find_last_not_of("0123456789") + 1);
    int& count = families[family];
    if (count > 0 && count < kFamilyLine) {
      std::printf("    %-44s %s\n", key.c_str(), change.c_str());
    } else if (count >= kFamilyLine) {
      std::printf("    %-44s %d keys changed\n", (family + "N").c_str(), count);
      // With the count at zero, the family's remaining keys match neither branch and print
      // nothing.
      count = 0;  // the family's line is out
    }
  }
  if (lines.empty()) std::printf("    (none)\n");
}

// What a player reads after the headless demo: the mission's result and what it changed in the profile.
void printSummary(const json& report, const json& profileBefore, const std::string& profilePath) {
  auto text = summaryText;
  std::printf("\nTorvane — headless autoplay run\n");
  std::printf("  mission  %s\n", text(report["mission"]).c_str());
  std::printf("  outcome  %s\n", text(report["outcome"]).c_str());
  std::printf("  kills    %s of %s\n", text(report["kills"]).c_str(), text(report["target"]).c_str());
  std::printf("  reward   %s\n", text(report["reward"]).c_str());
  std::printf("  clock    %s s over %s frames\n", text(report["clock"]).c_str(), text(report["frames"]).c_str());
  // The bot section is there only if something reported it, so it is tested before it is read.
  if (report.contains("bot")) std::printf("  bot      %s\n", text(report["bot"]["status"]).c_str());
  std::printf("  profile  %s\n", profilePath.c_str());
  std::printf("           (kept for the next run; --profile PATH or $TORVANE_PROFILE use another file,\n"
              "           \"torvane profile reset\" starts this one afresh)\n");
  printProfileChanges(report, profileBefore);
}

// The headless demo of the campaign: a line a mission, the purchases, what the profile gained.
void printCampaignSummary(const json& report, const json& profileBefore, const std::string& usualProfile) {
  auto text = summaryText;
  // Callers must make sure the report has a campaign section, as runApp does before calling this.
  const json& c = report["campaign"];
  std::printf("\nTorvane — headless campaign, played by the bot from a fresh profile\n");
  for (const json& m : c["missions"])
    std::printf("  mission %2s  %-10s  %s %s  %3s kills  %6s s  +%s cash\n", text(m["mission"]).c_str(),
                text(m["outcome"]).c_str(), text(m["tries"]).c_str(), m["tries"] == 1 ? "try  " : "tries",
                text(m["kills"]).c_str(), text(m["clock"]).c_str(), text(m["reward"]).c_str());
  std::printf("  campaign   %s\n", text(c["stopped"]).c_str());
  // ":memory:" is SQLite's name for a database without a file, so in that case there is no path to
  // show and the player is told about the usual profile instead.
  if (eng::ProfileStore::path() == ":memory:")
    std::printf("  profile    a fresh one in memory, gone after the run; your profile %s is untouched\n"
                "             (--profile NEW_PATH keeps the campaign's profile)\n",
                usualProfile.c_str());
  else
    std::printf("  profile    %s\n", eng::ProfileStore::path().c_str());
  std::printf("  purchases:\n");
  for (const json& p : c["purchases"])
    std::printf("    after mission %-3s %-8s %-10s %s %s\n", text(p["after_mission"]).c_str(), text(p["kind"]).c_str(),
                text(p["weapon"]).c_str(), text(p["price"]).c_str(), text(p["currency"]).c_str());
  if (c["purchases"].empty()) std::printf("    (none)\n");
  printProfileChanges(report, profileBefore);
}

// A direct start plays with the weapons the profile's player chose in the armory, as a start
// from the menu does (a profile that never chose keeps the starting pair); it writes nothing.
void carryChosenWeapons() {
  if (!eng::ProfileStore::hasKey(keys::Primary)) return;
  StoreCatalogue store;
  std::vector<eng::ContentError> errors;
  // A catalogue that cannot be read is logged and the weapon pair stays as it was; the start
  // itself goes on.
  if (!StoreCatalogue::load(StoreCatalogue::kDefaultFile, store, errors)) {
    for (auto& e : errors) eng::Log::error(e.text());
    return;
  }
  MM_manager::storedPair(static_cast<int>(store.store.size()), PlayerPref::primarygun, PlayerPref::secondarygun);
}

// Returns an index into the World's scene list, or -1 when nothing fits. A mission number wins
// over a scene name, and the fallback order is used only when neither was given.
int chooseScene(const Options& o) {
  auto& w = eng::World::instance();
  if (o.mission) return w.sceneIndex("mission");
  if (!o.scene.empty()) {
    int idx = w.sceneIndex(o.scene);
    // The name is tried first, so a scene that is itself called "1" wins over index 1. Only the
    // first character has to be a digit, and atoi stops at the first that is not. The cast is
    // needed because isdigit is undefined for negative char values.
    if (idx < 0 && !o.scene.empty() && std::isdigit(static_cast<unsigned char>(o.scene[0]))) idx = std::atoi(o.scene.c_str());
    return idx >= 0 && idx < static_cast<int>(w.sceneList().size()) ? idx : -1;
  }
  // The game starts at the menu; while a scene is missing from the content, the next one serves.
  for (const char* name : {"menu", "mission", "demo"}) {
    int idx = w.sceneIndex(name);
    std::string abs;
    // Opening the file proves that it can be read, which the start-up check of the list leaves
    // out.
    if (idx >= 0 && eng::Content::instance().resolve(w.sceneList()[idx].file, abs) && std::ifstream(abs)) return idx;
  }
  return -1;
}

}  // namespace

// Returns 0 on success, 2 when the options or the set-up are unusable, and 1 when content, the
// scene or the report fails; a clean run hands back the status of the recording.
int runApp(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options o;
  if (std::string err = parseCommandLine(args, o); !err.empty()) {
    std::fprintf(stderr, "torvane: %s\n", err.c_str());
    return 2;
  }
  if (o.command == Options::Command::Help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (o.quiet) eng::Log::setConsoleLevel(eng::LogLevel::Warning);
  // Handled before any engine exists, so the profile command needs neither a content folder nor a
  // display.
  if (o.command == Options::Command::Profile) return runProfileSubcommand(o);
  if (o.command == Options::Command::Fields) {
    eng::Engine engine;  // headless; a default instance of some classes needs the engine's services
    return runFieldsCommand(o.commandArgs);
  }
  if (std::string err = prepareReplay(o); !err.empty()) {
    std::fprintf(stderr, "torvane: %s\n", err.c_str());
    return 2;
  }
  // Before the window and the first scene: a quit signal during loading ends the run after its
  // first frame, with the final commit and the report. (The video library keeps handlers it finds.)
  installQuitSignals();
  {
    std::string content = o.contentDir.empty() ? eng::Content::defaultRoot() : o.contentDir;
    // With an error code, a path that cannot be examined counts as missing instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(content, ec)) {
      std::fprintf(stderr, "torvane: content folder %s not found (--content or $TORVANE_CONTENT)\n", content.c_str());
      return 2;
    }
  }

  eng::EngineConfig cfg;
  cfg.contentRoot = o.contentDir;
  cfg.seed = o.seed;
  // Only a plain play command falls back like this; a content check keeps its options as given.
  // headlessForced is remembered because it decides whether a summary is printed at the end.
  if (!o.headless && !hasDisplay() && o.command == Options::Command::Play) {
    o.headless = true;
    o.headlessForced = true;
    o.autoplay = true;
    // The demo: the bot plays the first three missions of the campaign (or the mission asked for).
    if (!o.mission && o.scene.empty() && o.inputFile.empty() && !o.campaign) o.campaign = 3;
    if (!o.quiet && o.campaign) eng::Log::setConsoleLevel(eng::LogLevel::Warning);  // the summary is the output
    std::fprintf(stderr, "torvane: no display found; running the headless autoplay demo of %s instead\n",
                 o.campaign ? "the campaign's first missions" : "the mission");
    if (!o.seconds && !o.frames) o.seconds = 3600;  // a bot that cannot finish still ends the demo
  }
  cfg.headless = o.headless;
  cfg.windowWidth = o.width;
  cfg.windowHeight = o.height;
  cfg.fullscreen = o.fullscreen;
  cfg.gles = o.gles;
  cfg.screenshotPath = o.screenshotPath;
  cfg.screenshotAt = o.screenshotAt;

  eng::Engine engine(cfg);
  registerContentChecks();
  registerSceneListCheck();
  if (o.command == Options::Command::CheckContent) {
    // Captured by reference in the callback below, so it has to stay in scope until checkAll() has
    // returned.
    int pending = 0;
    registerMissionChecks(engine, o.pendingMissions, [&pending](int mission, const eng::ContentError& e) {
      std::fprintf(stderr, "pending mission %d: %s\n", mission, e.text().c_str());
      ++pending;
    });
    auto errors = eng::Content::instance().checkAll();
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
    std::fprintf(stderr, "check-content: %zu error(s)", errors.size());
    if (pending > 0) std::fprintf(stderr, ", and %d more in pending missions (not counted)", pending);
    std::fprintf(stderr, "\n");
    // Errors in pending missions are printed and counted, but do not change the exit status.
    return errors.empty() ? 0 : 1;
  }

  SceneList list;
  std::vector<eng::ContentError> errors;
  // Missing scene files are tolerated here, because chooseScene can pass over a scene whose file
  // cannot be opened.
  if (!loadSceneList(list, errors, false)) {
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
    return 1;
  }
  std::vector<eng::SceneInfo> scenes;
  for (auto& s : list.scenes) scenes.push_back({s.name, s.file});
  eng::World::instance().setSceneList(scenes);

  int scene = chooseScene(o);
  if (!o.mission && o.scene.empty() && scene == eng::World::instance().sceneIndex("mission")) {
    o.mission = 1;  // a content folder without a menu: the game opens at mission 1, as its card would
  }
  if (scene < 0) {
    std::fprintf(stderr, "torvane: no scene %s in scenes/scenes.json\n",
                 o.scene.empty() ? "to start" : ("\"" + o.scene + "\"").c_str());
    return 2;
  }
  if (!installModules(engine, o)) return 2;  // a malformed scenario script

  if (!prepareRun(o)) return 2;
  if (o.mission) carryChosenWeapons();
  // Taken before the scene loads, so whatever the scene writes while it is being built already
  // counts as a change of this run.
  const json profileBefore = profileAsJson();
  if (!eng::World::instance().loadSceneNow(scene)) {
    std::fprintf(stderr, "torvane: scene \"%s\" could not be built (see the log above)\n",
                 eng::World::instance().sceneList()[scene].name.c_str());
    shutdownModules();
    return 1;
  }

  // A headless run advances by this fixed amount however long a frame takes, so game time does not
  // depend on the machine: at 60 frames per second each step is about 0.0167 s.
  const double step = 1.0 / o.fps;
  auto last = std::chrono::steady_clock::now();
  std::string outcome = "running";
  for (;;) {
    double dt = step;
    if (!o.headless) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
      // After a stall of 3 s the game moves on by 0.25 s, which avoids one huge step.
      if (dt > 0.25) dt = 0.25;  // a stall (debugger, window drag) is not game time
    }
    // The replay code has the last word on the step, so it comes after the clamp. The time scale
    // is applied later: 0.02 s at scale 2 advances the game by 0.04 s.
    dt = replayStep(dt);
    engine.frame(static_cast<float>(dt * o.timescale));
    if (!o.headless) eng::FramePacer::waitForNextFrame();  // sleeps to the frame-rate cap
    // Tested after the frame, so a signal that arrived during loading still lets one frame run. A
    // run ended by a limit below keeps the outcome "running" at this point.
    if (engine.quitRequested() || quitSignal() != 0) {
      outcome = "quit";
      break;
    }
    if (o.frames && eng::Time::frameCount() >= *o.frames) break;
    // The tiny margin absorbs rounding: a total that falls a hair short of the limit ends the run
    // instead of costing one more frame.
    if (o.seconds && eng::Time::realtimeAsDouble() + 1e-9 >= *o.seconds) break;
    // A window stays open on the result panel until the player picks Next, Replay or Menu.
    if (o.headless && runFinished()) break;
  }

  if (ScenarioPlayer* script = currentScenario()) script->reportUnreadNames();
  if (int sig = quitSignal()) eng::Log::info("quit on signal " + std::to_string(sig));
  // The same final string goes to the recording and the report, so the two cannot disagree about
  // how the run ended.
  std::string finalOutcome = currentOutcome(replayOutcome(outcome));
  const int recordingStatus = finishRecording(finalOutcome);
  // Must be built before shutdownModules(), since it reads the profile and the timing and campaign
  // reports.
  const json report = buildReport(finalOutcome);
  if (o.headlessForced && report.contains("campaign")) printCampaignSummary(report, profileBefore, eng::ProfileStore::defaultPath(""));
  else if (o.headlessForced) printSummary(report, profileBefore, eng::ProfileStore::defaultPath(o.profilePath));
  int rc = 0;
  if (!o.reportPath.empty()) {
    // Text from content, scripts or the profile may hold invalid UTF-8; it never stops the report.
    std::string text = report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    // A dash sends the report to standard output instead of a file.
    if (o.reportPath == "-") {
      std::fputs(text.c_str(), stdout);
    } else {
      std::ofstream out(o.reportPath);
      if (!out) {
        std::fprintf(stderr, "torvane: cannot write the report to %s\n", o.reportPath.c_str());
        // Remembered rather than returned, so the modules are still shut down properly.
        rc = 1;
      } else {
        out << text;
      }
    }
  }
  shutdownModules();
  if (finalOutcome == "error") rc = 1;  // a mission whose content could not be built
  // A failure of the run itself outranks the recording's status, which shows only when rc is 0.
  return rc != 0 ? rc : recordingStatus;
}

}  // namespace torvane
