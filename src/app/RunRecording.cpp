/*
 * Writes each frame's inputs and regular state checks to a file, or feeds such a file back and
 * compares. prepareReplay loads the record before the engine starts; installRecording then hooks
 * the recorder or replayer into device events, touch sampling and host messages, and adds modules
 * that bracket the scripts and the bot and close each frame. While recording, the hooks gather
 * into one JSON object that the end of the frame writes out. While replaying, replayStep selects
 * the frame and the hooks overwrite the live input with it. finishRecording ends whichever is
 * active and removes the hooks before their owner is destroyed.
 */
#include "app/RunRecording.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/CommandLine.h"
#include "app/Modules.h"
#include "app/ScenarioScript.h"
#include "app/StateDigest.h"
#include "platform/audio/Audio.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/host/HostActivity.h"
#include "platform/render/Input.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UI.h"

namespace torvane {
namespace {

using json = nlohmann::json;
// Written in the first line of a record and compared when one is loaded; a file with another
// number is refused, so a change of the line layout needs a new number.
constexpr int kFormat = 1;
// Module orders: the script (-60) and the bot (-59) act between the two brackets; checks run after
// every other module's end of frame.
constexpr int kOpenSources = -61, kCloseSources = -58, kChecks = 1000;

json touchJson(const eng::TouchInput::Frame& f) {
  json axes = json::array();
  for (auto& [n, v] : f.axes) axes.push_back({n, v});
  return {{"held", f.held}, {"axes", axes}};
}

// at() throws on a missing or short entry; load catches that and turns it into an error naming the
// line.
eng::TouchInput::Frame touchFrom(const json& j) {
  eng::TouchInput::Frame f;
  for (auto& n : j.at("held")) f.held.push_back(n.get<std::string>());
  for (auto& a : j.at("axes")) f.axes.emplace_back(a.at(0).get<std::string>(), a.at(1).get<float>());
  return f;
}

// The argument is left out when the call has none, so that callFrom can tell no argument from an
// empty one.
json callJson(const ScenarioEvent& e) {
  json j = {
      {"path", e.name}, {"component", e.component}, {"operation", e.operation}, {"quoted", e.argumentQuoted}};
  if (e.argument) j["argument"] = *e.argument;
  return j;
}

ScenarioEvent callFrom(const json& j) {
  ScenarioEvent e;
  e.verb = ScenarioVerb::Call;
  e.name = j.at("path").get<std::string>();
  e.component = j.at("component").get<std::string>();
  e.operation = j.at("operation").get<std::string>();
  e.argumentQuoted = j.value("quoted", false);
  if (j.contains("argument")) e.argument = j["argument"].get<std::string>();
  return e;
}

// The kind of JSON number picks the stored type: 320 becomes an int, 1.0 a float. Keys are set
// over whatever the store holds and none is removed here; values of other kinds are skipped.
void loadProfile(const json& p) {
  for (auto& [key, v] : p.items()) {
    if (v.is_number_integer())
      eng::ProfileStore::setInt(key, v.get<int>());
    else if (v.is_number_float())
      eng::ProfileStore::setFloat(key, v.get<float>());
    else if (v.is_string())
      eng::ProfileStore::setString(key, v.get<std::string>());
  }
}

// The host activity the run has (TORVANE_HOST, else the default of a window or a headless run): a
// replay plays against the same one, since a stand-in video overlay is part of the scene.
std::string hostSpec(bool headless) {
  // An empty TORVANE_HOST counts as unset.
  const char* env = std::getenv("TORVANE_HOST");
  return env && *env ? env : headless ? "test" : "desktop";
}

// ---- recording --------------------------------------------------------------------------------

class Recorder {
 public:
  bool open(const std::string& path) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    path_ = path;
    return static_cast<bool>(out_);
  }
  // Reads the window size and the profile as they are at this moment, so it has to run before the
  // first frame changes them. A run without a chosen mission writes null, which prepareReplay
  // takes as none.
  void header(const Options& o) {
    json h = {{"torvane_record", kFormat},
              {"seed", o.seed},
              {"content", StateDigest::contentVersion(eng::Content::instance().root())},
              {"mission", o.mission ? json(*o.mission) : json()},
              {"scene", o.scene},
              {"skip_intro", o.skipIntro},
              {"windowed", !o.headless},
              {"window", {eng::Input::windowWidth(), eng::Input::windowHeight()}},
              {"host", hostSpec(o.headless)},
              {"profile", profileAsJson()}};
    write(h);
  }
  // A key of frame_ comes into being with its first push, which turns null into an array, so a
  // quiet frame lacks the key and frameFrom reads that as nothing happened. The hooks capture
  // this, so the recorder must outlive them.
  void installHooks() {
    eng::Input::setFrameEventHook([this](std::vector<std::string>& ev) {
      for (auto& e : ev) frame_["in"].push_back(e);
    });
    // touch_ is the last state written. A button held for 60 frames gives one entry at the press
    // and one at the release; the replayer carries the state over the frames between.
    eng::TouchInput::setSampleHook([this](eng::TouchInput::Frame& f) {
      if (f == touch_) return;
      touch_ = f;
      frame_["touch"] = touchJson(f);
    });
    eng::Host::setDeliveryHook([this](std::vector<eng::Host::Message>& m) {
      for (auto& x : m) frame_["host"].push_back({x.object, x.op, x.arg});
    });
    // Clicks outside the bracket come from game code, which makes them again by itself in a
    // replay; recording them would click twice.
    eng::UI::setClickObserver([this](const std::string& path) {
      if (sourcesActing_) frame_["clicks"].push_back(path);
    });
  }
  void sourcesActing(bool on) { sourcesActing_ = on; }
  void noteCall(const ScenarioEvent& e) { frame_["calls"].push_back(callJson(e)); }

  // Stamps the frame with its step and clocks, writes it, and only then starts an empty frame_ for
  // the next one. A check follows its frame's line, at most once per whole second: frames at 0.4,
  // 1.02, 1.5 and 3.1 seconds give checks for 1 and 3, none for 0 or 2.
  void endFrame() {
    frame_["f"] = eng::Time::frameCount();
    frame_["dt"] = eng::Time::unscaledDeltaTime();
    frame_["clock"] = eng::Audio::dspTime();
    write(frame_);
    frame_ = json::object();
    ++frames_;
    const long second = static_cast<long>(std::floor(eng::Time::realtimeAsDouble()));
    if (second > lastSecond_) {
      lastSecond_ = second;
      check(second);
    }
  }

  // A stream keeps its failed state, so one test after the flush also catches a line that failed
  // earlier in the run.
  void finish(const std::string& outcome) {
    write({{"end", outcome}, {"frames", frames_}});
    out_.flush();
    if (!out_)
      eng::Log::error("record: writing " + path_ + " failed");
    else
      eng::Log::info("record: " + std::to_string(frames_) + " frames written to " + path_);
  }

 private:
  // Without indentation dump puts out no line breaks, and those inside strings are escaped, so
  // each object stays on the one line that load reads. Invalid UTF-8 is replaced instead of
  // throwing in the middle of a run.
  void write(const json& j) { out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n'; }

  // Writes only what differs from the previous check. If the first check sees A and B, names gives
  // them ids 0 and 1 and set holds both hashes; if A is then gone and B unchanged, the next has an
  // empty set and gone [0]. An object that returns keeps its old id and appears in set again.
  void check(long second) {
    StateDigest d = StateDigest::capture();
    json names = json::array(), set = json::array(), gone = json::array();
    std::map<int, uint32_t> now;
    for (const auto& p : d.parts) {
      // The size is read before the insertion, so ids run 0, 1, 2 in order of first appearance;
      // entries are never erased, so no id is used twice.
      auto [it, added] = ids_.try_emplace(p.name, static_cast<int>(ids_.size()));
      if (added) names.push_back({it->second, p.name});
      now[it->second] = p.hash;
      auto was = last_.find(it->second);
      if (was == last_.end() || was->second != p.hash) set.push_back({it->second, p.hash});
    }
    for (auto& [id, h] : last_)
      if (!now.count(id)) gone.push_back(id);
    last_ = std::move(now);
    write({{"check", second},
           {"frame", eng::Time::frameCount()},
           {"hash", StateDigest::hex(d.total, 16)},
           {"names", names},
           {"set", set},
           {"gone", gone}});
    out_.flush();  // a run cut short keeps what it recorded
  }

  std::ofstream out_;
  std::string path_;
  json frame_ = json::object();
  eng::TouchInput::Frame touch_;
  bool sourcesActing_ = false;
  uint64_t frames_ = 0;
  long lastSecond_ = 0;
  std::map<std::string, int> ids_;
  // Hashes by id as of the last check, the base for the next difference.
  std::map<int, uint32_t> last_;
};

// ---- replaying --------------------------------------------------------------------------------

struct Frame {
  float dt = 0;
  double clock = 0;
  std::vector<std::string> in;
  // Empty means the touch state is the same as in the frame before, not that nothing is held.
  std::optional<eng::TouchInput::Frame> touch;
  std::vector<eng::Host::Message> host;
  std::vector<std::string> clicks;
  std::vector<ScenarioEvent> calls;
};

// Holds a difference from the check before it, so the full state is known only after applying the
// checks in order.
struct Check {
  long second = 0;
  std::string hash;
  std::vector<std::pair<int, std::string>> names;
  std::vector<std::pair<int, uint32_t>> set;
  std::vector<int> gone;
};

class Replayer {
 public:
  // Returns an empty string on success, else one error line. Blank lines are counted though
  // skipped, so the reported number matches the file. A record without an end line can still load,
  // and its outcome then stays "running".
  std::string load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open the record " + path;
    file_ = path;
    std::string line;
    size_t n = 0;
    try {
      while (std::getline(in, line)) {
        ++n;
        if (line.empty()) continue;
        json j = json::parse(line);
        if (n == 1) {
          if (j.value("torvane_record", 0) != kFormat)
            return path + ":1: not a Torvane record (or another format)";
          header_ = std::move(j);
        } else if (j.contains("f")) {
          frames_.push_back(frameFrom(j));
        } else if (j.contains("check")) {
          checks_[j.at("frame").get<uint64_t>()] = checkFrom(j);
        } else if (j.contains("end")) {
          outcome_ = j.at("end").get<std::string>();
        }
      }
    } catch (const std::exception& e) {
      return path + ":" + std::to_string(n) + ": " + oneLine(e.what());
    }
    if (header_.is_null()) return path + ": the record is empty";
    if (frames_.empty()) return path + ": the record holds no frames";
    return {};
  }
  const json& header() const { return header_; }
  size_t frameCount() const { return frames_.size(); }

  // Other content earns only a warning, as the checks will show whether the run really differs.
  // Profile, host activity and window size are put in place before the first frame. The hooks
  // assign over the live data instead of adding to it, so real device input does not mix with the
  // recorded one.
  void start() {
    const std::string recorded = header_.value("content", "");
    const std::string here = StateDigest::contentVersion(eng::Content::instance().root());
    if (recorded != here)
      eng::Log::warning("replay: " + file_ + " was recorded with content " + recorded + ", this is " + here +
                        "; the run may diverge");
    loadProfile(header_.at("profile"));
    if (header_.contains("host")) {
      const std::string spec = header_["host"].get<std::string>();
      if (auto activity = eng::makeHostActivity(spec, eng::Engine::current()->config().headless))
        eng::Host::setActivity(std::move(activity));
    }
    const json& w = header_.at("window");
    eng::Input::injectWindowSize(w.at(0).get<int>(), w.at(1).get<int>());
    eng::Input::beginFrame();
    eng::Input::setFrameEventHook([this](std::vector<std::string>& ev) { ev = current().in; });
    eng::TouchInput::setSampleHook([this](eng::TouchInput::Frame& f) {
      if (current().touch) touch_ = *current().touch;
      f = touch_;
    });
    eng::Host::setDeliveryHook([this](std::vector<eng::Host::Message>& m) { m = current().host; });
    eng::RunReport::set("replay.status", std::string("playing"));
  }

  // index_ starts at the largest size_t, so the first call wraps it to 0. The audio clock is set
  // before the frame runs; past the last frame the step is 0 and the clock is left alone.
  double step() {
    ++index_;
    if (index_ >= frames_.size()) return 0;
    eng::Audio::overrideClock(current().clock);
    return current().dt;
  }
  // True as soon as the last frame has been stepped to: with 3 frames, once index_ is 2. Before
  // the first step index_ + 1 wraps to 0, which is below the size because load refuses a record
  // without frames.
  bool finished() const { return diverged_ || index_ + 1 >= frames_.size(); }
  const std::string& outcome() const { return outcome_; }

  // The recorded clicks and calls of scripts and the bot, where they acted in the frame.
  void actAsSources() {
    // A click that does nothing is only logged; the run goes on and the next state check decides
    // whether it mattered.
    for (const std::string& path : current().clicks)
      if (!eng::UI::click(path))
        eng::Log::warning("replay: the recorded click on '" + path + "' did nothing");
    for (const ScenarioEvent& e : current().calls) calls_.apply(e);
  }

  void endFrame() {
    auto it = checks_.find(eng::Time::frameCount());
    if (it == checks_.end() || diverged_) return;
    const Check& c = it->second;
    // The differences are applied at matching checks too, because a later mismatch needs the full
    // recorded table to name the object.
    for (auto& [id, name] : c.names) names_[id] = name;
    for (auto& [id, h] : c.set) recorded_[id] = h;
    for (int id : c.gone) recorded_.erase(id);
    ++checked_;
    StateDigest d = StateDigest::capture();
    if (StateDigest::hex(d.total, 16) == c.hash) return;
    diverged_ = true;
    std::map<std::string, uint32_t> want;
    for (auto& [id, h] : recorded_) want[names_[id]] = h;
    std::string what, why;
    // Matching parts are struck off want, so a walk without a mismatch leaves just the recorded
    // objects the replay lacks. With A=1, B=2, C=3 recorded, a replay of A=1, B=5 stops at B,
    // "differs"; one of A=1, C=3 leaves B, "is missing from the replay". If every part agrees and
    // only the total does not, the order is named.
    for (const auto& p : d.parts) {
      auto w = want.find(p.name);
      if (w == want.end())
        what = p.name, why = "is not in the recorded run";
      else if (w->second != p.hash)
        what = p.name, why = "differs";
      else {
        want.erase(w);
        continue;
      }
      break;
    }
    if (what.empty() && !want.empty()) what = want.begin()->first, why = "is missing from the replay";
    if (what.empty()) what = "(the order of objects)", why = "differs";
    eng::Log::error("replay: diverged at second " + std::to_string(c.second) + " (frame " +
                    std::to_string(eng::Time::frameCount()) + "): " + what + " " + why);
    eng::RunReport::set("replay.diverged_second", static_cast<int>(c.second));
    eng::RunReport::set("replay.diverged_frame", static_cast<int>(eng::Time::frameCount()));
    eng::RunReport::set("replay.object", what);
    eng::RunReport::set("replay.difference", why);
  }

  // A divergence outranks the frame count, and the status is "same" only when the last frame was
  // reached with no difference. The min caps the count when step was called past the end.
  int finish() {
    const bool complete = index_ + 1 >= frames_.size();
    eng::RunReport::set("replay.checks", checked_);
    eng::RunReport::set("replay.frames", static_cast<int>(std::min(index_ + 1, frames_.size())));
    eng::RunReport::set("replay.status", std::string(diverged_  ? "diverged"
                                                     : complete ? "same"
                                                                : "cut short"));
    eng::Audio::overrideClock(std::nan(""));
    if (!diverged_ && complete)
      eng::Log::info("replay: " + std::to_string(frames_.size()) + " frames, " + std::to_string(checked_) +
                     " state checks, all the same");
    return diverged_ || !complete ? 1 : 0;
  }

 private:
  // Before the first step and after the last frame this gives a blank frame, so a hook that fires
  // then gets no events instead of reading outside frames_.
  const Frame& current() const {
    static const Frame none;
    return index_ < frames_.size() ? frames_[index_] : none;
  }
  static std::string oneLine(std::string s) {
    for (char& ch : s)
      if (ch == '\n') ch = ' ';
    return s;
  }
  // The keys tested with contains are those the recorder leaves out of a quiet frame; a missing dt
  // throws.
  static Frame frameFrom(const json& j) {
    Frame f;
    f.dt = j.at("dt").get<float>();
    f.clock = j.value("clock", 0.0);
    if (j.contains("in"))
      for (auto& e : j["in"]) f.in.push_back(e.get<std::string>());
    if (j.contains("touch")) f.touch = touchFrom(j["touch"]);
    if (j.contains("host"))
      for (auto& m : j["host"])
        f.host.push_back(
            {m.at(0).get<std::string>(), m.at(1).get<std::string>(), m.at(2).get<std::string>()});
    if (j.contains("clicks"))
      for (auto& c : j["clicks"]) f.clicks.push_back(c.get<std::string>());
    if (j.contains("calls"))
      for (auto& c : j["calls"]) f.calls.push_back(callFrom(c));
    // Throwing here ends the load with the file and line, before a negative or non-finite step can
    // reach the engine.
    if (!std::isfinite(f.dt) || f.dt < 0)
      throw std::runtime_error("frame step " + j["dt"].dump() + " is not a step");
    return f;
  }
  // Unlike a frame, a check is written with all its keys even when the lists are empty, so a
  // missing one is an error.
  static Check checkFrom(const json& j) {
    Check c;
    c.second = j.at("check").get<long>();
    c.hash = j.at("hash").get<std::string>();
    for (auto& n : j.at("names")) c.names.emplace_back(n.at(0).get<int>(), n.at(1).get<std::string>());
    for (auto& s : j.at("set")) c.set.emplace_back(s.at(0).get<int>(), s.at(1).get<uint32_t>());
    for (auto& g : j.at("gone")) c.gone.push_back(g.get<int>());
    return c;
  }

  std::string file_;
  json header_;
  std::vector<Frame> frames_;
  std::map<uint64_t, Check> checks_;  // by frame
  std::string outcome_ = "running";
  size_t index_ = static_cast<size_t>(-1);
  eng::TouchInput::Frame touch_;
  std::map<int, std::string> names_;
  // The recorded hashes by id as of the latest check. Gone ids are removed here, while names_
  // keeps theirs because an object that returns is not named again.
  std::map<int, uint32_t> recorded_;
  int checked_ = 0;
  bool diverged_ = false;
  ScenarioPlayer calls_{{}, "replay"};
};

// With both empty the run is a plain one, and the functions below pass their argument through or
// do nothing.
std::unique_ptr<Recorder> g_recorder;
std::unique_ptr<Replayer> g_replayer;

// Brackets the modules that stand in for a player (scripts, the bot), so that only their clicks
// are recorded and replayed, not those game code makes itself.
class SourcesModule final : public eng::Module {
 public:
  explicit SourcesModule(bool opening) : opening_(opening) {}
  const char* name() const override { return opening_ ? "record-sources" : "record-sources-end"; }
  // The opening module switches the recording of clicks on, the closing one off. In a replay the
  // recorded clicks and calls are carried out in the opening slot, just ahead of where the script
  // and the bot act.
  void beginFrame() override {
    if (g_recorder) g_recorder->sourcesActing(opening_);
    if (g_replayer && opening_) g_replayer->actAsSources();
  }

 private:
  bool opening_;
};

class CheckModule final : public eng::Module {
 public:
  const char* name() const override { return "record-checks"; }
  void endFrame() override {
    if (g_recorder) g_recorder->endFrame();
    if (g_replayer) g_replayer->endFrame();
  }
};

// The hooks hold a bare pointer to the recorder or replayer, so none may be called once that
// object is gone.
void clearHooks() {
  eng::Input::setFrameEventHook(nullptr);
  eng::TouchInput::setSampleHook(nullptr);
  eng::Host::setDeliveryHook(nullptr);
  eng::UI::setClickObserver(nullptr);
}

}  // namespace

// Loads the whole record before touching the options and sets g_replayer last, so an error does
// not start a replay. The refused options would each bring a second source for something the
// record already fixes.
std::string prepareReplay(Options& o) {
  if (o.replayFile.empty()) return {};
  if (!o.recordFile.empty()) return "--replay cannot be combined with --record";
  if (o.autoplay || !o.inputFile.empty())
    return "--replay plays the recorded inputs; it cannot be combined with --autoplay or --input";
  if (o.mission || !o.scene.empty())
    return "--replay starts where the record did; it takes no --mission or --scene";
  auto r = std::make_unique<Replayer>();
  if (std::string err = r->load(o.replayFile); !err.empty()) return err;
  const json& h = r->header();
  try {
    o.seed = h.at("seed").get<uint64_t>();
    if (!h.at("mission").is_null()) o.mission = h["mission"].get<int>();
    o.scene = h.value("scene", "");
    o.skipIntro = h.value("skip_intro", false);
  } catch (const std::exception& e) {
    return o.replayFile + ":1: " + e.what();
  }
  // The record's frame count sets the length of the run, so a limit in seconds is dropped.
  o.frames = r->frameCount();
  o.seconds.reset();
  o.timescale = 1;
  g_replayer = std::move(r);
  return {};
}

// Without either option no module is added and no hook stays installed.
bool installRecording(eng::Engine& engine, const Options& o) {
  g_recorder.reset();
  clearHooks();
  if (!o.recordFile.empty()) {
    auto r = std::make_unique<Recorder>();
    if (!r->open(o.recordFile)) {
      std::fprintf(stderr, "torvane: cannot write the record %s\n", o.recordFile.c_str());
      return false;
    }
    r->header(o);
    r->installHooks();
    g_recorder = std::move(r);
  } else if (g_replayer) {
    g_replayer->start();
  } else {
    return true;
  }
  engine.addModule(std::make_unique<SourcesModule>(true), kOpenSources);
  engine.addModule(std::make_unique<SourcesModule>(false), kCloseSources);
  engine.addModule(std::make_unique<CheckModule>(), kChecks);
  return true;
}

bool replaying() {
  return g_replayer != nullptr;
}

// Each call moves the replay on by one frame, so it belongs once per frame, before that frame's
// input is read; a second call would skip recorded input.
double replayStep(double dt) {
  return g_replayer ? g_replayer->step() : dt;
}

bool replayFinished() {
  return g_replayer && g_replayer->finished();
}

// While the replay has frames left and has not diverged, the fallback stands.
std::string replayOutcome(const std::string& fallback) {
  return g_replayer && g_replayer->finished() ? g_replayer->outcome() : fallback;
}

// The call joins the line of the frame being gathered, so it has to be noted before that frame
// ends.
void noteScenarioCall(const ScenarioEvent& e) {
  if (g_recorder) g_recorder->noteCall(e);
}

// The order matters: finish still needs the objects, and the hooks have to go before the objects
// they point to are destroyed. Only a replay can turn the status from 0 to 1.
int finishRecording(const std::string& outcome) {
  int rc = 0;
  if (g_recorder) g_recorder->finish(outcome);
  if (g_replayer) rc = g_replayer->finish();
  clearHooks();
  g_recorder.reset();
  g_replayer.reset();
  return rc;
}

}  // namespace torvane
