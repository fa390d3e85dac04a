/*
 * Turns queued keyboard, mouse, touch, gamepad and window events into input state that can be
 * polled during a frame. The inject functions only append to a queue in one static State;
 * beginFrame() clears the previous frame's one-frame flags and then applies the queue in order, so
 * an injected event shows in the query functions after the next beginFrame(). When a frame hook is
 * set, the queue first passes through it as text lines, and the frame is built from the lines it
 * leaves behind. Control names are turned into table indices, with -1 for a name that is not
 * found.
 */
#include "platform/render/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"

namespace eng {
namespace {

constexpr int kKeys = SDL_NUM_SCANCODES;
// Valid buttons are 0 to 4. isControlName() reads a single digit, so this count cannot go past 10
// without changing it.
constexpr int kButtons = 5;

// Gamepad names in SDL's game-controller order.
constexpr std::array<const char*, 6> kAxisNames = {"leftx", "lefty", "rightx", "righty", "lefttrigger",
                                                   "righttrigger"};
// An entry's position is the event code, the index into the pad arrays and the number written by
// eventText(), so reordering changes what already written lines mean. Entries must be lower case,
// because indexOf() folds only the name it is given.
constexpr std::array<const char*, 15> kPadButtonNames = {
    "a",         "b",          "x",        "y",      "back",   "guide",  "start",  "leftstick",
    "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};

int indexOf(std::string_view name, const auto& table) {
  for (size_t i = 0; i < table.size(); ++i) {
    std::string_view t = table[i];
    if (t.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < t.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(name[k])) == t[k];
    if (same) return static_cast<int>(i);
  }
  return -1;
}

// The numeric values go into the event text, and eventFromText() takes Focus as the highest valid
// one, so a new type added after it would be rejected there.
enum class Ev { Key, MousePos, MouseMotion, MouseButton, Wheel, Touch, PadConnected, PadAxis, PadButton, Size, Focus };
// The meaning of the fields depends on the type: `down` also carries connected and focused, and
// `v` holds a position, a movement, wheel clicks, a window size or, in x alone, an axis value.
struct Event {
  Ev type;
  int code = 0;
  bool down = false;
  Vec2 v{0};
  int64_t id = 0;
  TouchPhase phase = TouchPhase::Began;
};

// One event as text: "<type> <code> <down> <x> <y> <id> <phase>", floats in hexadecimal so that
// they read back bit for bit.
std::string eventText(const Event& e) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%d %d %d %a %a %lld %d", static_cast<int>(e.type), e.code, e.down ? 1 : 0,
                static_cast<double>(e.v.x), static_cast<double>(e.v.y), static_cast<long long>(e.id),
                static_cast<int>(e.phase));
  return buf;
}

// Returns false for a line with missing fields or out-of-range values; `e` may be partly filled by
// then, so use it only on success.
bool eventFromText(const std::string& line, Event& e) {
  std::istringstream in(line);
  int type = 0, down = 0, phase = 0;
  long long id = 0;
  // The coordinates are read as words and converted by strtod, which understands hexadecimal
  // floats; stream extraction into a number does not do so reliably.
  std::string x, y;
  if (!(in >> type >> e.code >> down >> x >> y >> id >> phase)) return false;
  if (type < 0 || type > static_cast<int>(Ev::Focus) || phase < 0 ||
      phase > static_cast<int>(TouchPhase::Canceled))
    return false;
  e.type = static_cast<Ev>(type);
  e.down = down != 0;
  e.v = Vec2(static_cast<float>(std::strtod(x.c_str(), nullptr)),
             static_cast<float>(std::strtod(y.c_str(), nullptr)));
  e.id = id;
  e.phase = static_cast<TouchPhase>(phase);
  // Codes index fixed tables when the event is applied.
  const int limit = e.type == Ev::Key           ? kKeys
                    : e.type == Ev::MouseButton ? kButtons
                    : e.type == Ev::PadAxis     ? static_cast<int>(kAxisNames.size())
                    : e.type == Ev::PadButton   ? static_cast<int>(kPadButtonNames.size())
                                                : 1;
  // Types without a table get a limit of 1, so their code must be 0. A pad axis may be 0 to 5, and
  // 6 is refused. A NaN has to be stopped too, since one would spoil the summed mouse movement for
  // the whole frame.
  return e.code >= 0 && e.code < std::max(limit, 1) && std::isfinite(e.v.x) && std::isfinite(e.v.y);
}

// Kept outside State, so Input::reset() leaves the hook installed.
Input::FrameEventHook& frameEventHook() {
  static Input::FrameEventHook h;
  return h;
}

}  // namespace

void Input::setFrameEventHook(FrameEventHook hook) {
  frameEventHook() = std::move(hook);
}

struct Input::State {
  // `held` lasts from press to release, while `down` and `up` mark changes and are wiped at the
  // start of each beginFrame().
  std::array<uint8_t, kKeys> held{}, down{}, up{};
  std::array<uint8_t, kButtons> mHeld{}, mDown{}, mUp{};
  Vec2 mouse{0}, mouseDelta{0}, wheel{0};
  bool captured = false;
  std::vector<Touch> touches;
  bool padConnected = false;
  std::array<float, kAxisNames.size()> axes{};
  std::array<uint8_t, kPadButtonNames.size()> pHeld{}, pDown{}, pUp{};
  int width = 1280, height = 720;
  bool focused = true;
  // Set by new key, mouse button and pad button presses, not by touches or axes.
  bool anyDown = false;
  std::vector<Event> queue;
  std::unordered_set<std::string> unknownNames;
  // Names already looked up: SDL searches its whole table, ignoring case, on every call, and the
  // controls ask for the same few names every frame.
  std::unordered_map<std::string, int> codes;
};

Input::State& Input::s() {
  static State st;
  return st;
}

// Failed lookups are cached as -1 too, which the range checks in key() and injectKey() turn into
// "not pressed" and "ignored". The cache key is the exact spelling, so "A" and "a" take an entry
// each.
int Input::scancodeFromName(std::string_view name) {
  std::string n(name);
  if (auto it = s().codes.find(n); it != s().codes.end()) return it->second;
  SDL_Scancode sc = SDL_GetScancodeFromName(n.c_str());
  const int code = sc == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(sc);
  if (code < 0 && s().unknownNames.insert(n).second) Log::warning("Input: unknown key name \"" + n + "\"");
  s().codes.emplace(std::move(n), code);
  return code;
}

static bool inRange(int code, int n) { return code >= 0 && code < n; }

bool Input::key(int sc) { return inRange(sc, kKeys) && s().held[sc]; }
bool Input::keyDown(int sc) { return inRange(sc, kKeys) && s().down[sc]; }
bool Input::keyUp(int sc) { return inRange(sc, kKeys) && s().up[sc]; }
bool Input::anyKeyDown() { return s().anyDown; }

// Looks for a control newly pressed this frame, keyboard first, then mouse, then pad, lowest code
// first; empty if there is none. Keys without an SDL name are skipped, as the result must be
// usable as a name.
std::string Input::controlDownName() {
  const State& st = s();
  for (int i = 0; i < kKeys; ++i)
    if (st.down[i]) {
      std::string n = SDL_GetScancodeName(static_cast<SDL_Scancode>(i));
      if (n.empty()) continue;
      for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return n;
    }
  for (int b = 0; b < kButtons; ++b)
    if (st.mDown[b]) return "mouse " + std::to_string(b);
  for (size_t i = 0; i < kPadButtonNames.size(); ++i)
    if (st.pDown[i]) return "pad " + std::string(kPadButtonNames[i]);
  return {};
}

// Accepts the forms controlDownName() returns: "mouse 4" passes, while "mouse 5" fails on the
// digit and "mouse 10" on the length. It asks SDL directly so that testing a name logs no warning.
bool Input::isControlName(std::string_view n) {
  if (n.starts_with("mouse ")) return n.size() == 7 && n[6] >= '0' && n[6] < '0' + kButtons;
  if (n.starts_with("pad ")) return indexOf(n.substr(4), kPadButtonNames) >= 0;
  std::string name(n);
  return !name.empty() && SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

Vec2 Input::mousePosition() { return s().mouse; }
// Flips y to count from the opposite edge: with a height of 720, a mouse y of 100 becomes 620.
Vec2 Input::mouseScreenPoint() { return {s().mouse.x, static_cast<float>(s().height) - s().mouse.y}; }
Vec2 Input::mouseDelta() { return s().mouseDelta; }
Vec2 Input::wheel() { return s().wheel; }
bool Input::mouseButton(int b) { return inRange(b, kButtons) && s().mHeld[b]; }
bool Input::mouseButtonDown(int b) { return inRange(b, kButtons) && s().mDown[b]; }
bool Input::mouseButtonUp(int b) { return inRange(b, kButtons) && s().mUp[b]; }
void Input::setMouseCaptured(bool c) { s().captured = c; }
bool Input::mouseCaptured() { return s().captured; }

const std::vector<Touch>& Input::touches() { return s().touches; }

float Input::gamepadAxis(std::string_view name) {
  int i = indexOf(name, kAxisNames);
  return i < 0 ? 0.0f : s().axes[i];
}
bool Input::gamepadButton(std::string_view name) {
  int i = indexOf(name, kPadButtonNames);
  return i >= 0 && s().pHeld[i];
}
bool Input::gamepadButtonDown(std::string_view name) {
  int i = indexOf(name, kPadButtonNames);
  return i >= 0 && s().pDown[i];
}
bool Input::gamepadButtonUp(std::string_view name) {
  int i = indexOf(name, kPadButtonNames);
  return i >= 0 && s().pUp[i];
}
bool Input::gamepadConnected() { return s().padConnected; }

int Input::windowWidth() { return s().width; }
int Input::windowHeight() { return s().height; }
bool Input::windowFocused() { return s().focused; }

void Input::injectKey(int sc, bool down) {
  // beginFrame() indexes its arrays with the code unchecked, so bad codes, including -1 from an
  // unknown name, must be dropped here.
  if (!inRange(sc, kKeys)) return;
  s().queue.push_back({Ev::Key, sc, down});
}
void Input::injectKey(std::string_view name, bool down) { injectKey(scancodeFromName(name), down); }
void Input::injectMousePosition(Vec2 p) { s().queue.push_back({Ev::MousePos, 0, false, p}); }
void Input::injectMouseMotion(Vec2 d) { s().queue.push_back({Ev::MouseMotion, 0, false, d}); }
void Input::injectMouseButton(int b, bool down) {
  if (inRange(b, kButtons)) s().queue.push_back({Ev::MouseButton, b, down});
}
void Input::injectWheel(Vec2 clicks) { s().queue.push_back({Ev::Wheel, 0, false, clicks}); }
void Input::injectTouch(int64_t id, Vec2 p, TouchPhase phase) {
  Event e{Ev::Touch, 0, false, p};
  e.id = id;
  e.phase = phase;
  s().queue.push_back(e);
}
void Input::injectGamepadConnected(bool c) { s().queue.push_back({Ev::PadConnected, 0, c}); }
void Input::injectGamepadAxis(std::string_view name, float value) {
  int i = indexOf(name, kAxisNames);
  if (i < 0) {
    Log::warning("Input: unknown gamepad axis \"" + std::string(name) + "\"");
    return;
  }
  s().queue.push_back({Ev::PadAxis, i, false, Vec2(value, 0)});
}
void Input::injectGamepadButton(std::string_view name, bool down) {
  int i = indexOf(name, kPadButtonNames);
  if (i < 0) {
    Log::warning("Input: unknown gamepad button \"" + std::string(name) + "\"");
    return;
  }
  s().queue.push_back({Ev::PadButton, i, down});
}
void Input::injectWindowSize(int w, int h) {
  // A zero or negative size becomes 1, so a collapsed window does not report an empty area.
  s().queue.push_back({Ev::Size, 0, false, Vec2(static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h)))});
}
void Input::injectFocus(bool f) { s().queue.push_back({Ev::Focus, 0, f}); }

void Input::beginFrame() {
  State& st = s();
  st.down.fill(0);
  st.up.fill(0);
  st.mDown.fill(0);
  st.mUp.fill(0);
  st.pDown.fill(0);
  st.pUp.fill(0);
  st.anyDown = false;
  st.mouseDelta = Vec2(0);
  st.wheel = Vec2(0);
  // Fingers that ended last frame go; the rest are stationary until an event moves them.
  std::erase_if(st.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : st.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
    t.began = false;
  }
  // The queue is rebuilt from text even if the hook changed nothing, so live and replayed events
  // take the same path.
  if (frameEventHook()) {
    std::vector<std::string> lines;
    lines.reserve(st.queue.size());
    for (const Event& e : st.queue) lines.push_back(eventText(e));
    frameEventHook()(lines);
    // Without this the original events would be applied as well as their text copies.
    st.queue.clear();
    for (const std::string& l : lines) {
      Event e{};
      if (eventFromText(l, e))
        st.queue.push_back(e);
      else
        Log::warning("Input: unreadable recorded event \"" + l + "\"");
    }
  }
  for (const Event& e : st.queue) {
    switch (e.type) {
      case Ev::Key:
        // Only a change counts, so a repeated press of a held key gives no second `down`. A press
        // and release within one frame sets both `down` and `up` and leaves `held` at 0.
        if (e.down && !st.held[e.code]) {
          st.down[e.code] = 1;
          st.anyDown = true;
        }
        if (!e.down && st.held[e.code]) st.up[e.code] = 1;
        st.held[e.code] = e.down;
        break;
      case Ev::MousePos: st.mouse = e.v; break;
      // Movements add up over the frame and leave the absolute position alone, which only MousePos
      // sets.
      case Ev::MouseMotion: st.mouseDelta += e.v; break;
      case Ev::MouseButton:
        if (e.down && !st.mHeld[e.code]) {
          st.mDown[e.code] = 1;
          st.anyDown = true;
        }
        if (!e.down && st.mHeld[e.code]) st.mUp[e.code] = 1;
        st.mHeld[e.code] = e.down;
        break;
      case Ev::Wheel: st.wheel += e.v; break;
      case Ev::Touch: {
        auto it = std::find_if(st.touches.begin(), st.touches.end(), [&](const Touch& t) { return t.id == e.id; });
        if (e.phase == TouchPhase::Began) {
          // A known id restarts its existing entry, keeping one entry per finger. Other phases for
          // an unknown id are ignored.
          if (it == st.touches.end()) {
            st.touches.push_back({e.id, e.v, Vec2(0), TouchPhase::Began, true});
          } else {
            it->position = e.v;
            it->phase = TouchPhase::Began;
            it->began = true;
          }
        } else if (it != st.touches.end()) {
          // Must come before the position is overwritten. Moves from x 10 to 14 and then 20 add 4
          // and 6, giving 10 for the frame.
          it->deltaPosition += e.v - it->position;
          it->position = e.v;
          // A finger that began this frame stays "Began" until next frame, unless it also ended.
          if (e.phase == TouchPhase::Moved && it->phase == TouchPhase::Began) break;
          // A Stationary event keeps the current phase. An end replaces Began, but `began` stays
          // true, so a tap that fits in one frame can still be noticed.
          it->phase = e.phase == TouchPhase::Stationary ? it->phase : e.phase;
        }
        break;
      }
      case Ev::PadConnected:
        st.padConnected = e.down;
        // A disconnected pad sends no releases, so they are made up here: held buttons report `up`
        // once and the axes return to 0, leaving nothing stuck.
        if (!e.down) {
          st.axes.fill(0);
          for (size_t i = 0; i < st.pHeld.size(); ++i)
            if (st.pHeld[i]) st.pUp[i] = 1;
          st.pHeld.fill(0);
        }
        break;
      case Ev::PadAxis: st.axes[e.code] = std::clamp(e.v.x, -1.0f, 1.0f); break;
      case Ev::PadButton:
        if (e.down && !st.pHeld[e.code]) {
          st.pDown[e.code] = 1;
          st.anyDown = true;
        }
        if (!e.down && st.pHeld[e.code]) st.pUp[e.code] = 1;
        st.pHeld[e.code] = e.down;
        break;
      case Ev::Size:
        st.width = static_cast<int>(e.v.x);
        st.height = static_cast<int>(e.v.y);
        break;
      case Ev::Focus: st.focused = e.down; break;
    }
  }
  // Applied events must go, or they would run again next frame.
  st.queue.clear();
}

// Drops held controls, queued events and cached names, and returns focus and capture to their
// defaults. The window size is carried over, because it would otherwise fall back to 1280 by 720
// until another Size event arrived.
void Input::reset() {
  State& st = s();
  int w = st.width, h = st.height;
  st = State{};
  st.width = w;
  st.height = h;
}

}  // namespace eng
