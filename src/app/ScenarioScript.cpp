/*
 * Reads a timed script of player inputs and named operations and plays it into the running game.
 * The text goes through tokenize() and parseText() into a list of events, and installScenario()
 * hands that list to a ScenarioPlayer inside an engine module only when no error came up. From
 * then on the module's beginFrame() drives update(), which advances the scene clock and passes due
 * events to apply(). Names sent to the touch input are remembered until reportUnreadNames() checks
 * them, so that call belongs at the end of a run.
 */
#include "app/ScenarioScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/RunRecording.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Text.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBinding.h"

namespace torvane {
namespace {

struct Token {
  std::string text;
  // Kept because quoting changes the meaning later: a quoted word is refused as a time or axis
  // value, and a quoted call argument stays text.
  bool quoted = false;
};

// Splits a line into words; double quotes group blanks, \" and \\ escape inside quotes; '#' outside
// quotes ends the line. False with a message on an unterminated quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i];
        if (d == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          t.text += line[i + 1];
          i += 2;
          continue;
        }
        if (d == '"') {
          closed = true;
          ++i;
          break;
        }
        t.text += d;
        ++i;
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
      // Without this check "ab"c would silently become two words. A '#' may follow directly, since
      // it starts a comment.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
        error = "a quoted word must be followed by a blank";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
        if (line[i] == '"') {
          error = "a quote inside a word";
          return false;
        }
        t.text += line[i++];
      }
    }
    out.push_back(std::move(t));
  }
  return true;
}

// Accepts the string only when from_chars uses all of it, so "1.5s" fails, as do "inf" and "nan"
// through isfinite(). from_chars takes no leading '+', hence the skip; it also ignores the locale,
// so the decimal sign is always a point.
bool parseNumber(const std::string& s, double& v) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  return ec == std::errc() && p == e && std::isfinite(v);
}

// Points into the ScenarioModule that owns the player; null while no such module exists.
ScenarioPlayer* g_player = nullptr;

class ScenarioModule final : public eng::Module {
 public:
  explicit ScenarioModule(ScenarioPlayer p) : player_(std::move(p)) { g_player = &player_; }
  ~ScenarioModule() override {
    // Clears the pointer only if it is still this module's own, so destroying an older module does
    // not hide a newer one's player.
    if (g_player == &player_) g_player = nullptr;
  }
  const char* name() const override { return "scenario"; }
  void beginFrame() override {
    player_.update(eng::Time::deltaTime(), eng::Time::unscaledDeltaTime(), eng::Time::timeScale());
  }
  // Resets the clock but not the position in the event list: events already played stay played,
  // and the rest count from the new scene.
  void sceneLoaded(int) override { player_.sceneStarted(); }

 private:
  ScenarioPlayer player_;
};

}  // namespace

std::vector<ScenarioEvent> ScenarioScript::parse(const std::string& path, std::vector<std::string>& errors) {
  // Binary mode leaves line ends as they are; tokenize() treats the '\r' of a CRLF file as a
  // blank.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ": cannot open the scenario script");
    return {};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parseText(ss.str(), path, errors);
}

std::vector<ScenarioEvent> ScenarioScript::parseText(std::string_view text, std::string_view label,
                                                     std::vector<std::string>& errors) {
  std::vector<ScenarioEvent> events;
  // The caller's list may already hold errors, so success is judged by whether it grew here.
  const size_t errorsBefore = errors.size();
  size_t failed = 0;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t nl = text.find('\n', pos);
    const std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // One past the end marks the last line as done, which lets a final line without '\n' be read.
    // For "a\nb" (size 3) pos goes 0, 2, 4. A text ending in '\n' gives one more empty line, which
    // is skipped.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    // Counts every failure but stores only the first kMaxErrors. Messages quote script text, so
    // their length is capped.
    auto fail = [&](const std::string& msg) {
      if (++failed <= kMaxErrors)
        errors.push_back(eng::text::validUtf8(eng::text::shortened(
            std::string(label) + ":" + std::to_string(lineNo) + ": " + msg, 300)));
    };
    std::vector<Token> tk;
    std::string err;
    if (!eng::text::isValidUtf8(line)) {
      fail("the line is not valid UTF-8 text");
      continue;
    }
    if (!tokenize(line, tk, err)) {
      fail(err);
      continue;
    }
    if (tk.empty()) continue;
    ScenarioEvent e;
    e.line = lineNo;
    if (tk[0].quoted || !parseNumber(tk[0].text, e.time) || e.time < 0) {
      fail("expected a time in seconds (a number 0 or more), got '" + tk[0].text + "'");
      continue;
    }
    if (tk.size() < 2) {
      fail("missing verb after the time");
      continue;
    }
    const std::string& verb = tk[1].text;
    // Words after the time and the verb. needArgs() must pass before tk[2] and later words are
    // indexed.
    const size_t args = tk.size() - 2;
    auto needArgs = [&](size_t lo, size_t hi, const char* usage) {
      if (args < lo || args > hi) {
        fail(std::string("usage: <seconds> ") + usage);
        return false;
      }
      return true;
    };
    if (verb == "button") {
      if (!needArgs(2, 2, "button NAME down|up")) continue;
      e.verb = ScenarioVerb::Button;
      e.name = tk[2].text;
      if (tk[3].text == "down")
        e.down = true;
      else if (tk[3].text == "up")
        e.down = false;
      else {
        fail("button state must be down or up, got '" + tk[3].text + "'");
        continue;
      }
    } else if (verb == "tap") {
      if (!needArgs(1, 1, "tap NAME")) continue;
      e.verb = ScenarioVerb::Tap;
      e.name = tk[2].text;
    } else if (verb == "axis") {
      if (!needArgs(2, 2, "axis NAME VALUE")) continue;
      e.verb = ScenarioVerb::Axis;
      e.name = tk[2].text;
      double v = 0;
      if (tk[3].quoted || !parseNumber(tk[3].text, v)) {
        fail("axis value must be a number, got '" + tk[3].text + "'");
        continue;
      }
      e.value = static_cast<float>(v);
    } else if (verb == "click") {
      if (!needArgs(1, 1, "click /Path/To/Button")) continue;
      e.verb = ScenarioVerb::Click;
      e.name = tk[2].text;
      if (e.name.empty() || e.name.front() != '/') {
        fail("click needs an object path from the scene root, starting with '/'");
        continue;
      }
    } else if (verb == "call") {
      if (!needArgs(2, 3, "call /Object Component.Operation [arg]")) continue;
      e.verb = ScenarioVerb::Call;
      e.name = tk[2].text;
      if (e.name.empty() || e.name.front() != '/') {
        fail("call needs an object path from the scene root, starting with '/'");
        continue;
      }
      const std::string& co = tk[3].text;
      // The first dot splits the word, so "A.b.c" means component "A" and operation "b.c". A dot
      // at either end is refused because one part would be empty.
      const size_t dot = co.find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 >= co.size()) {
        fail("call needs Component.Operation, got '" + co + "'");
        continue;
      }
      e.component = co.substr(0, dot);
      e.operation = co.substr(dot + 1);
      if (args == 3) {
        e.argument = tk[4].text;
        e.argumentQuoted = tk[4].quoted;
      }
    } else if (verb == "quit") {
      if (!needArgs(0, 0, "quit")) continue;
      e.verb = ScenarioVerb::Quit;
    } else {
      fail("unknown verb '" + verb + "' (button, tap, axis, click, call, quit)");
      continue;
    }
    // Catches a name written as "" for button, tap and axis; click and call have already refused
    // it, and quit has no name.
    if (e.name.empty() && e.verb != ScenarioVerb::Quit) {
      fail("empty name");
      continue;
    }
    events.push_back(std::move(e));
  }
  // With 23 bad lines, 20 messages are listed and this one says 3 more.
  if (failed > kMaxErrors)
    errors.push_back(std::string(label) + ": " + std::to_string(failed - kMaxErrors) + " more errors not listed");
  if (errors.size() != errorsBefore) return {};
  return events;
}

ScenarioPlayer::ScenarioPlayer(std::vector<ScenarioEvent> events, std::string fileLabel)
    : events_(std::move(events)), file_(std::move(fileLabel)) {}

int ScenarioPlayer::update(float gameDelta, float realDelta, float timeScale) {
  // Game seconds while the game runs; real seconds while it stands still, or a paused game could
  // never be resumed by the script.
  const float d = timeScale > 0 ? gameDelta : realDelta;
  // A NaN or infinite delta would spoil the clock for good, so such a frame adds nothing.
  if (d > 0 && std::isfinite(d)) clock_ += d;
  int n = 0;
  // A microsecond of slack: the clock sums float frame deltas, the times come from text.
  while (next_ < events_.size() && events_[next_].time <= clock_ + 1e-6) {
    // Only the event at next_ is looked at, so file order wins over time: with times 5 and then 2,
    // the second waits for the first and runs in the same frame. A long frame can run several
    // events.
    apply(events_[next_++]);
    ++n;
  }
  return n;
}

// Button, tap, axis and quit events count as applied at once. Click and call can miss their
// target, which logs the script line, raises failures_ and returns false; the script goes on
// either way.
bool ScenarioPlayer::apply(const ScenarioEvent& e) {
  const std::string where = file_ + ":" + std::to_string(e.line) + ": ";
  switch (e.verb) {
    case ScenarioVerb::Button:
      eng::TouchInput::inject(e.name, e.down);
      // try_emplace keeps the first entry, so a later warning names the line where the name first
      // appeared. Button and axis names share the map, and the first use decides which kind is
      // reported.
      injected_.try_emplace(e.name, Injected{e.line, e.verb == ScenarioVerb::Axis});
      return true;
    case ScenarioVerb::Tap:
      eng::TouchInput::tap(e.name);
      injected_.try_emplace(e.name, Injected{e.line, e.verb == ScenarioVerb::Axis});
      return true;
    case ScenarioVerb::Axis:
      eng::TouchInput::injectAxis(e.name, e.value);
      injected_.try_emplace(e.name, Injected{e.line, e.verb == ScenarioVerb::Axis});
      return true;
    case ScenarioVerb::Quit:
      eng::World::instance().quit();
      return true;
    case ScenarioVerb::Click:
      if (eng::UI::click(e.name)) return true;
      eng::Log::warning(where + "click on '" + e.name + "' did nothing");
      ++failures_;
      return false;
    case ScenarioVerb::Call: {
      // Comes before the lookups, so calls that then fail are noted too.
      noteScenarioCall(e);
      eng::Object* o = eng::World::instance().findPath(e.name);
      if (!o) {
        eng::Log::warning(where + "no object at '" + e.name + "'");
        ++failures_;
        return false;
      }
      eng::Component* c = o->getComponent(e.component);
      if (!c) {
        eng::Log::warning(where + "'" + e.name + "' has no component " + e.component);
        ++failures_;
        return false;
      }
      eng::Value arg;
      // A bare 5 goes through parseConstant(), while "5" in quotes is passed as text. Without an
      // argument the operation gets a default Value.
      if (e.argument) arg = e.argumentQuoted ? eng::Value(*e.argument) : eng::parseConstant(*e.argument);
      if (!c->callOperation(e.operation, arg)) {
        eng::Log::warning(where + e.component + " on '" + e.name + "' has no operation '" + e.operation +
                          "'");
        ++failures_;
        return false;
      }
      return true;
    }
  }
  return false;
}

// Checks each name once, however many events used it. Clearing the map afterwards keeps a second
// call from counting the same failures again.
void ScenarioPlayer::reportUnreadNames() {
  for (const auto& [name, e] : injected_) {
    if (eng::TouchInput::wasRead(name)) continue;
    eng::Log::warning(file_ + ":" + std::to_string(e.line) + ": nothing reads the " + (e.axis ? "axis" : "button") +
                      " '" + name + "'; the event did nothing");
    ++failures_;
  }
  injected_.clear();
}

// Nothing is added to the engine when parsing fails. An empty but valid script still installs a
// player, which is finished from the start.
bool installScenario(eng::Engine& engine, const std::string& path, std::vector<std::string>& errors) {
  const size_t before = errors.size();
  auto events = ScenarioScript::parse(path, errors);
  if (errors.size() != before) return false;
  // After the render module's device input (-100), before the UI module merges the sources (-50).
  engine.addModule(std::make_unique<ScenarioModule>(ScenarioPlayer(std::move(events), path)), -60);
  return true;
}

// The module keeps ownership, and the pointer goes back to null when the module is destroyed, so
// callers should fetch it anew rather than store it.
ScenarioPlayer* currentScenario() {
  return g_player;
}

}  // namespace torvane
