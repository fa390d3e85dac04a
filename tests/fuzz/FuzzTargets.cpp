/*
 * Feeds arbitrary bytes to three parts of the game (content templates, scenario scripts, profile
 * databases) and aborts through check() as soon as a result breaks a rule. The content and
 * scenario targets share one engine, built on first use, and drive it for a few frames once an
 * input is accepted; the profile target works on a database file without that engine. Each target
 * clears the state it touched before returning from an accepted run, because the next input runs
 * in the same process. File-level counters gather the outcomes for the summary functions, and
 * targets() is the table through which a driver reaches it all.
 */
#include "FuzzTargets.h"

#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "app/Modules.h"
#include "app/ScenarioScript.h"
#include "platform/anim/AnimModule.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/core/World.h"
#include "platform/host/Host.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/store/ProfileStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIModule.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

namespace fs = std::filesystem;

namespace fuzz {

std::string findingsDir = ".";
// While this stays false, the content target adds nothing to its baseline, so every error logged
// at a start counts as new. Seeds therefore have to run with it true before any mutated input.
bool runningSeeds = false;

void check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "torvane_fuzz: check failed: %s\n", what.c_str());
  std::abort();
}

namespace {

// Log lines are counted, not printed, unless $TORVANE_FUZZ_VERBOSE is set (for a replay).
void silenceConsole() {
  // One above Error is a level that no line reaches, so the console stays quiet while the log
  // still keeps its lines for the targets to read back.
  if (!std::getenv("TORVANE_FUZZ_VERBOSE"))
    eng::Log::setConsoleLevel(static_cast<eng::LogLevel>(static_cast<int>(eng::LogLevel::Error) + 1));
}

// Outcome tally of one target. The finished text is kept in the struct so that the returned
// pointer outlives the call; the next summary() on the same object overwrites it. With 12 accepted
// and 3 rejected it reads "12 accepted, 3 rejected".
struct Counts {
  uint64_t accepted = 0, rejected = 0, failedAtStart = 0;
  std::string text;
  const char* summary(const char* acceptedWord) {
    text = std::to_string(accepted) + " " + acceptedWord + ", " + std::to_string(rejected) + " rejected";
    // The third figure appears only when it is not zero, and only the content target ever raises
    // it.
    if (failedAtStart)
      text += ", " + std::to_string(failedAtStart) + " accepted but logged errors when started";
    return text.c_str();
  }
};

// A headless engine with every module, as a run of the game has, made once per process.
struct Harness {
  eng::Engine* engine = nullptr;
  Harness() {
    // The last argument 0 keeps a value that is already in the environment, so a replay can choose
    // a real driver. Both variables are set before the engine and its modules are created, in time
    // for whatever reads them during setup.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.contentRoot = std::string(TORVANE_SOURCE_DIR) + "/content";
    silenceConsole();
    // Never deleted: the engine lives until the process ends, so no teardown order has to be kept.
    engine = new eng::Engine(cfg);
    eng::installRenderModule(*engine);
    eng::installPhysicsModule(*engine);
    eng::installNavModule(*engine);
    eng::installTweenModule(*engine);
    eng::installAnimModule(*engine);
    eng::installUIModule(*engine, eng::UIOptions{true});
    eng::installHostModule(*engine);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0f / 60);
  }
  // Brings the shared engine back to an empty world between inputs. The quit request is cleared as
  // well, since a script can ask to quit and that would otherwise carry over. The log is cleared
  // last, so lines from the extra frame are not charged to the next input.
  void reset() {
    eng::World::instance().clearAll();
    eng::World::instance().clearQuit();
    frames(1);
    eng::Log::clear();
  }
};

// Built on the first call, so a process that runs only the profile target never pays for an
// engine.
Harness& harness() {
  static Harness h;
  return h;
}

// Applied to error texts, log lines and profile strings alike, since input bytes can end up quoted
// in them. A text of 4095 bytes passes and one of 4096 fails, so a message that repeats the
// 5000-character dictionary word whole is caught.
void checkMessage(const std::string& m) {
  check(eng::text::isValidUtf8(m), "message is not valid UTF-8: " + eng::text::validUtf8(m));
  check(m.size() < 4096, "message of " + std::to_string(m.size()) + " bytes");
}

Counts g_content, g_scenario, g_profile;

}  // namespace

// A content file as a template: the check that check-content makes, then, when it passes, the
// start that a scene load gives it (awake, enable, start and a few frames).
int contentTarget(const uint8_t* data, size_t size) {
  Harness& h = harness();
  // A view of the caller's bytes, not a copy, and without a terminating zero; it must not be used
  // after the target returns.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<eng::ContentError> errors;
  eng::Object* o = eng::Content::instance().buildFromText(text, "fuzz.json", errors);
  for (const auto& e : errors) checkMessage(e.text());
  // Exactly one of the two must hold: an object with no errors, or no object with at least one. An
  // object that comes with errors gives false == true and aborts.
  check((o == nullptr) == !errors.empty(), "accepted with errors, or refused without one");
  if (!o) {
    ++g_content.rejected;
    return 0;
  }
  ++g_content.accepted;
  // Drops what the build itself logged, so the lines examined below come only from the start and
  // its frames.
  eng::Log::clear();
  eng::World::instance().adopt(o, nullptr, false);
  eng::World::instance().notifyRootAdopted(*o);
  h.frames(3);
  // Errors the unmutated content also gives when started on its own (an enemy with no navmesh
  // under it) are the harness's, not the input's.
  static std::set<std::string> baseline;
  // Error lines are compared by their full text. A seed run only adds to the baseline and leaves
  // this false; later, one text that is not in the set is enough to flag the input.
  bool newError = false;
  for (const auto& l : eng::Log::lines()) {
    if (l.level != eng::LogLevel::Error) continue;
    if (runningSeeds)
      baseline.insert(l.text);
    else
      newError |= baseline.count(l.text) == 0;
  }
  // The count goes up for every flagged input, but only the first five are saved, as files
  // numbered 1 to 5. The increment sits behind the &&, so inputs with no new error leave it alone.
  if (newError && ++g_content.failedAtStart <= 5) {
    std::ofstream(findingsDir + "/started-with-errors-" + std::to_string(g_content.failedAtStart) + ".json",
                  std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  // Covers every level, not just errors, and must come before the reset, which empties the log.
  for (const auto& l : eng::Log::lines()) checkMessage(l.text);
  h.reset();
  return 1;
}

// A scenario script: parsed, and when it parses, played for a few frames.
int scenarioTarget(const uint8_t* data, size_t size) {
  Harness& h = harness();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  auto events = torvane::ScenarioScript::parseText(text, "fuzz.txt", errors);
  // Bounds the error list however broken the script is, allowing one line beyond the parser's own
  // cap.
  check(errors.size() <= torvane::ScenarioScript::kMaxErrors + 1,
        std::to_string(errors.size()) + " error lines");
  for (const auto& e : errors) checkMessage(e);
  // Acceptance depends on events, not on errors: a script that yields none counts as rejected even
  // if no error was reported, and one with both events and errors is still played.
  if (events.empty()) {
    ++g_scenario.rejected;
    return 0;
  }
  ++g_scenario.accepted;
  torvane::ScenarioPlayer player(std::move(events), "fuzz.txt");
  // At most ten steps of 0.25, so a long script is cut off after 2.5 and cannot stall the run. The
  // last argument is 0 on steps 0, 3, 6 and 9 and 1 on the others, so both cases are met. Each
  // step is followed by one engine frame.
  for (int i = 0; i < 10 && !player.finished(); ++i) {
    player.update(0.25f, 0.25f, i % 3 == 0 ? 0.0f : 1.0f);
    h.frames(1);
  }
  // Called before the log is read, so anything it logs is checked too.
  player.reportUnreadNames();
  for (const auto& l : eng::Log::lines()) checkMessage(l.text);
  h.reset();
  return 1;
}

namespace {

// A profile file built from the input: one row a line, "KEY<tab>T<tab>VALUE" with T one of
// i (integer, any 64-bit value), f (real, inf and nan included), s (text, any bytes), b (blob),
// n (null). An input that starts like an SQLite file is written as the file itself.
void writeProfile(const std::string& path, std::string_view text) {
  // Compares 15 characters and leaves out the zero byte that follows them in a real header, so the
  // bare dictionary word is enough to send damaged files straight to the store.
  if (text.substr(0, 15) == "SQLite format 3") {
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return;
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // The value column has no declared type, so SQLite keeps each value in the type it was bound
  // with instead of converting it. That is how a key can hold text where the game expects a
  // number.
  sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  // With the key as primary key, a repeated key replaces the earlier row, so the last line wins.
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv VALUES(?1, ?2)", -1, &st, nullptr);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    size_t tab = line.find('\t');
    // Skips lines without a tab or with nothing after it, which makes the type lookup below safe
    // to index. In "K\ti" the tab is at 1 and the size is 3, so the line is kept with type i and
    // an empty value, stored as 0.
    if (tab == std::string_view::npos || tab + 2 > line.size()) continue;
    std::string_view key = line.substr(0, tab), value = line.substr(std::min(line.size(), tab + 3));
    char type = line[tab + 1];
    // The number parsers need a terminated string, which a view into the input is not. Integers
    // outside 64 bits are clamped by strtoll to the nearest limit.
    std::string v(value);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (type == 'i')
      sqlite3_bind_int64(st, 2, std::strtoll(v.c_str(), nullptr, 10));
    else if (type == 'f')
      sqlite3_bind_double(st, 2, std::strtod(v.c_str(), nullptr));
    else if (type == 'b')
      sqlite3_bind_blob(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    else if (type == 'n')
      sqlite3_bind_null(st, 2);
    else
      sqlite3_bind_text(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    // Readies the statement for the next row, also after a failed step. Old bindings survive a
    // reset, but both parameters are bound again for each row.
    sqlite3_reset(st);
  }
  // The statement has to go first, because sqlite3_close refuses to close a connection that still
  // has one.
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace

// The profile as the game reads it: every key through the typed reads and the range rules, the
// balances and upgrade levels the game derives, and the report's JSON of the whole profile.
int profileTarget(const uint8_t* data, size_t size) {
  // In memory-backed storage when there is one: the store syncs the file on every close.
  static const std::string dir =
      (fs::is_directory("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
      "/torvane-fuzz-profile-" + std::to_string(getpid());
  // This target does not go through the harness, whose constructor does the silencing for the
  // others, so it does so itself, once.
  static bool quiet = [] {
    silenceConsole();
    return true;
  }();
  (void)quiet;
  std::error_code ec;
  // Removes the whole directory, so neither the last input's database nor any side file next to it
  // leaks into this run. On the first run there is nothing to remove, and the error code keeps
  // that from throwing.
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const std::string path = dir + "/profile.db";
  writeProfile(path, std::string_view(reinterpret_cast<const char*>(data), size));

  bool opened = eng::ProfileStore::open(path);
  (opened ? g_profile.accepted : g_profile.rejected)++;
  // Each key is read as every type, whatever type is stored; the numeric results are dropped
  // because only surviving the conversion matters. This and the steps below also run when the open
  // failed.
  for (const auto& e : eng::ProfileStore::all()) {
    checkMessage(e.key);
    eng::ProfileStore::getInt(e.key);
    eng::ProfileStore::getFloat(e.key);
    checkMessage(eng::ProfileStore::getString(e.key));
  }
  Balance::loadAll();
  check(PlayerPref::TotalDoller >= 0 && PlayerPref::TotalMedal >= 0 && PlayerPref::TotalGrenade >= 0 &&
            PlayerPref::TotalArmor >= 0,
        "a negative balance was read");
  // Whatever number is stored, the level read must lie in 0 to 4, and a base value of 100 may grow
  // to 130 at most.
  for (int i = 0; i < 8; ++i) {
    int level = eng::ProfileStore::getInt(keys::upgrade(i));
    check(level >= 0 && level <= 4, "upgrade level " + std::to_string(level));
    check(WeaponBehavior::upgradedValue(100, level, false) <= 130, "upgraded damage out of range");
  }
  // The replace handler substitutes invalid bytes where the default would throw, and non-ASCII
  // text is written unescaped, so the check below sees real UTF-8 sequences.
  std::string report = torvane::profileAsJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  check(eng::text::isValidUtf8(report), "the report's profile is not valid UTF-8");
  // Writes come after the checks, so they run on top of whatever the input stored under these keys
  // without affecting the values tested above.
  keys::addToCounter(keys::TotalEnemiesKillsInAllMissions, 1);
  Balance::addDoller(12);
  eng::ProfileStore::close();
  // The balances are static and outlive the store, so they are put back before the next input.
  PlayerPref::resetToInitial();
  eng::Log::clear();
  return opened ? 1 : 0;
}

const char* contentSummary() {
  return g_content.summary("accepted");
}
const char* scenarioSummary() {
  return g_scenario.summary("parsed");
}
const char* profileSummary() {
  return g_profile.summary("opened");
}

const std::vector<Target>& targets() {
  // Chosen for the edges of the reader: numbers too large for a double (1e309) or only for a float
  // (1e39), integers just past the 32-bit and 64-bit limits, a lone surrogate, broken UTF-8, odd
  // paths, 300 levels of nesting and a very long string.
  static const std::vector<std::string> jsonWords = {"1e309",
                                                     "-1e309",
                                                     "1e39",
                                                     "1e-400",
                                                     "4294967296",
                                                     "2147483648",
                                                     "-2147483649",
                                                     "9223372036854775808",
                                                     "18446744073709551616",
                                                     "0.5",
                                                     "-0",
                                                     "NaN",
                                                     "Infinity",
                                                     "null",
                                                     "true",
                                                     "[]",
                                                     "{}",
                                                     "[0,0,0]",
                                                     "\"\\ud800\"",
                                                     "\"\xff\xfe\"",
                                                     "\"\xc3\"",
                                                     "\"@templates/zombie\"",
                                                     "\"@templates/nope\"",
                                                     "\"/\"",
                                                     "\"..\"",
                                                     "\"../../etc/passwd\"",
                                                     "\"@../x\"",
                                                     "\"#Nope\"",
                                                     "\"children\":",
                                                     "\"components\":",
                                                     "\"instance\":",
                                                     "\"type\":",
                                                     "\"layer\":",
                                                     std::string(300, '['),
                                                     std::string(300, '{'),
                                                     "\"" + std::string(5000, 'x') + "\"",
                                                     "/*",
                                                     "//",
                                                     ","};
  static const std::vector<std::string> scriptWords = {"button",
                                                       "tap",
                                                       "axis",
                                                       "click",
                                                       "call",
                                                       "quit",
                                                       "down",
                                                       "up",
                                                       "\"",
                                                       "#",
                                                       "1e308",
                                                       "1e309",
                                                       "-1",
                                                       "nan",
                                                       "inf",
                                                       "0x10",
                                                       "\xff",
                                                       "\"/FPS Player\"",
                                                       "FPSPlayer.Die",
                                                       "Fire",
                                                       "Jump",
                                                       "Joystick Move X",
                                                       "\\\"",
                                                       "\n",
                                                       "\t"};
  // Several words end in the tab before the value, so pieces join into whole rows:
  // "TotalDoller\ti\t", then "2147483648", then "\n" stores a balance one above the 32-bit
  // maximum.
  static const std::vector<std::string> profileWords = {"TotalDoller\ti\t",
                                                        "upgrade3\ti\t",
                                                        "upgradegrenade\ti\t",
                                                        "TotalMedal\tf\t",
                                                        "Total Time Played\tf\t",
                                                        "sensivity\ts\t",
                                                        "2147483648",
                                                        "-9223372036854775808",
                                                        "9223372036854775807",
                                                        "1e39",
                                                        "inf",
                                                        "nan",
                                                        "\xff\xfe",
                                                        "\tb\t",
                                                        "\tn\t",
                                                        "\n",
                                                        "SQLite format 3"};
  // The word lists are copied into the entries, so they have to be defined above this one.
  static const std::vector<Target> list = {
      {"content",
       contentTarget,
       {"content/templates", "content/missions", "content/scenes"},
       jsonWords,
       contentSummary},
      {"scenario",
       scenarioTarget,
       {"tests/scenarios", "tests/fuzz/corpus/scenario"},
       scriptWords,
       scenarioSummary},
      {"profile", profileTarget, {"tests/fuzz/corpus/profile"}, profileWords, profileSummary},
  };
  return list;
}

}  // namespace fuzz
