/*
 * Merges injected input, on-screen controls, keyboard, mouse and gamepad into one set of named
 * buttons and axes. The injection and control calls only store what they are given in a single
 * static State; sample() then builds the frame from it, and the queries answer from that result
 * until the next sample. Controls therefore have to feed their values before sample() runs. Within
 * it the order is fixed: keep the last frame's buttons, gather the sources, latch toggles, clamp
 * axes, and finally let the sample hook change the outcome.
 */
#include "platform/ui/TouchInput.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"

namespace eng {
namespace {

struct State {
  // A released name stays in the map as false, so readers must test the value and not just whether
  // the name is there. The transparent comparator lets a string_view be looked up without building
  // a string.
  std::map<std::string, bool, std::less<>> held, prevHeld;
  // Every button and axis name some code has read (kept across resets: diagnostics of scripts).
  std::set<std::string, std::less<>> read;
  std::map<std::string, float, std::less<>> axes;
  // Injection
  std::set<std::string, std::less<>> injectedHeld, injectedPress;
  // Kept from sample to sample until changed or cleared, unlike controlAxes, which each sample
  // empties.
  std::map<std::string, float, std::less<>> injectedAxes;
  // On-screen controls for the frame being sampled
  std::set<std::string, std::less<>> controlHeld;
  std::map<std::string, float, std::less<>> controlAxes;
  bool devices = false;
  bool mouseFires = false;  // the left button's current press began while the mouse looked
  bool canvasVisible = true;
  // Toggled buttons: whether the sources held each one last frame, and its latched state.
  std::map<std::string, std::pair<bool, bool>, std::less<>> toggles;
  DesktopBindings desktop;
};

State& st() {
  static State s;
  return s;
}

// Matches by the start of the name: the prefix "Joystick" covers "Joystick Move X". An empty
// prefix is skipped because every name starts with it, and it would clamp mouse look as well.
bool isClamped(const DesktopBindings& d, std::string_view n) {
  for (const std::string& prefix : d.clampedAxes)
    if (!prefix.empty() && n.starts_with(prefix)) return true;
  return false;
}

// Lives outside State, so reset() leaves the hook installed.
TouchInput::SampleHook& sampleHook() {
  static TouchInput::SampleHook h;
  return h;
}

// Hands the merged state to the hook and takes back what it leaves.
void runSampleHook(State& s) {
  // Both lists come out sorted by name because they are filled from maps.
  TouchInput::Frame f;
  for (auto& [n, h] : s.held)
    if (h) f.held.push_back(n);
  for (auto& [n, v] : s.axes)
    if (v != 0) f.axes.emplace_back(n, v);
  sampleHook()(f);
  // The frame the hook leaves replaces the state entirely: a button missing from it is released
  // and a missing axis reads 0. The next sample copies this result into prevHeld, so edges follow
  // what the hook left and not what the sources said. The latches in toggles are not changed.
  for (auto& [n, h] : s.held) h = false;
  for (const std::string& n : f.held) s.held[n] = true;
  s.axes.clear();
  for (auto& [n, v] : f.axes)
    if (std::isfinite(v)) s.axes[n] = v;
}

}  // namespace

void KeyBinding::describe(RecordBuilder<KeyBinding>& b) {
  b.field("key", &KeyBinding::key,
          "key name (\"w\", \"space\", \"left shift\"), \"mouse N\" for mouse button N in the keys, or a "
          "gamepad button name (\"a\", \"leftshoulder\", \"start\")");
  b.field("button", &KeyBinding::button, "virtual button held while the key is");
}

void DesktopBindings::describe(RecordBuilder<DesktopBindings>& b) {
  b.field("keys", &DesktopBindings::keys, "keyboard key -> virtual button");
  b.field("padButtons", &DesktopBindings::padButtons, "gamepad button -> virtual button");
  b.field("moveXAxis", &DesktopBindings::moveXAxis, "W/A/S/D and the left stick, sideways");
  b.field("moveYAxis", &DesktopBindings::moveYAxis, "W/A/S/D and the left stick, forward and back");
  b.field("moveXUnitAxis", &DesktopBindings::moveXUnitAxis, "W/A/S/D as a unit vector, sideways");
  b.field("moveYUnitAxis", &DesktopBindings::moveYUnitAxis, "W/A/S/D as a unit vector, forward and back");
  b.field("lookXAxis", &DesktopBindings::lookXAxis, "the right stick, sideways");
  b.field("lookYAxis", &DesktopBindings::lookYAxis, "the right stick, up and down");
  b.field("mouseXAxis", &DesktopBindings::mouseXAxis, "axis the mouse's sideways motion adds to");
  b.field("mouseYAxis", &DesktopBindings::mouseYAxis, "axis the mouse's up and down motion adds to");
  b.field("wheelAxis", &DesktopBindings::wheelAxis, "axis the mouse wheel adds to");
  b.field("wheelUpButton", &DesktopBindings::wheelUpButton, "held for a frame the wheel turns up");
  b.field("wheelDownButton", &DesktopBindings::wheelDownButton, "held for a frame the wheel turns down");
  b.field("sprintButton", &DesktopBindings::sprintButton, "with it held, W/A/S/D push the stick all the way");
  b.field("primaryButton", &DesktopBindings::primaryButton, "left mouse button, while the mouse looks");
  b.field("secondaryButton", &DesktopBindings::secondaryButton, "right mouse button");
  b.field("rightTriggerAxis", &DesktopBindings::rightTriggerAxis, "axis of the gamepad's right trigger");
  b.field("leftTriggerAxis", &DesktopBindings::leftTriggerAxis, "axis of the gamepad's left trigger");
  b.field("dpadXAxis", &DesktopBindings::dpadXAxis, "axis of the gamepad's d-pad, left and right");
  b.field("dpadYAxis", &DesktopBindings::dpadYAxis, "axis of the gamepad's d-pad, up and down");
  b.field("clampedAxes", &DesktopBindings::clampedAxes,
          "name prefixes of axes kept within -1..1 when several sources add to them");
  b.field("walkMagnitude", &DesktopBindings::walkMagnitude, "move-stick magnitude of W/A/S/D without sprint")
      .range(0, 1);
  b.field("mouseScale", &DesktopBindings::mouseScale, "look axis units per pixel of mouse motion");
  b.field("wheelScale", &DesktopBindings::wheelScale, "wheel axis units per wheel click");
  b.field("mouseLookNeedsCapture", &DesktopBindings::mouseLookNeedsCapture,
          "mouse motion looks only while the cursor is captured");
}

namespace {
void noteRead(std::string_view n) {
  auto& r = st().read;
  // Looks before it inserts, so a string is built only the first time a name is read.
  if (r.find(n) == r.end()) r.emplace(n);
}
}  // namespace

bool TouchInput::wasRead(std::string_view n) {
  return st().read.count(n) > 0;
}

bool TouchInput::button(std::string_view n) {
  noteRead(n);
  auto it = st().held.find(n);
  return it != st().held.end() && it->second;
}
// An edge is held now and not held at the sample before; a name absent from either map counts as
// released. For a tap, the first sample has held true and prevHeld false, so this returns true;
// the next has them the other way round and buttonUp() returns true.
bool TouchInput::buttonDown(std::string_view n) {
  noteRead(n);
  auto& s = st();
  auto it = s.held.find(n);
  if (it == s.held.end() || !it->second) return false;
  auto p = s.prevHeld.find(n);
  return p == s.prevHeld.end() || !p->second;
}
bool TouchInput::buttonUp(std::string_view n) {
  noteRead(n);
  auto& s = st();
  auto p = s.prevHeld.find(n);
  if (p == s.prevHeld.end() || !p->second) return false;
  auto it = s.held.find(n);
  return it == s.held.end() || !it->second;
}
float TouchInput::axis(std::string_view n) {
  return axisRaw(n);
}
float TouchInput::axisRaw(std::string_view n) {
  noteRead(n);
  auto it = st().axes.find(n);
  return it == st().axes.end() ? 0.0f : it->second;
}

void TouchInput::setCanvasVisible(bool visible) {
  st().canvasVisible = visible;
  // Including inactive ones: a canvas built later under an inactive parent follows the switch too.
  for (Canvas* c : World::instance().findObjectsOfType<Canvas>(true))
    if (c->touchControls) c->setEnabled(visible);
  // Ends the presses on all canvases, not just the touch ones, so no finger goes on holding a
  // control that can no longer be seen.
  if (!visible) UI::releasePointers();
}
bool TouchInput::canvasVisible() {
  return st().canvasVisible;
}

void TouchInput::inject(std::string_view n, bool down) {
  auto& s = st();
  if (down) {
    s.injectedHeld.emplace(n);
    s.injectedPress.emplace(n);  // a press and release before the next sample still counts as a tap
  } else {
    if (auto it = s.injectedHeld.find(n); it != s.injectedHeld.end()) s.injectedHeld.erase(it);
  }
}

// NaN removes the entry, infinity is refused and leaves the earlier value in place, and a finite
// value replaces it. In sample() the value is added to the other sources: 0.5 injected with a
// stick at 0.4 reads 0.9.
void TouchInput::injectAxis(std::string_view n, float v) {
  if (std::isnan(v)) {
    if (auto it = st().injectedAxes.find(n); it != st().injectedAxes.end()) st().injectedAxes.erase(it);
    return;
  }
  if (!std::isfinite(v)) {
    Log::warning("touch input: refused an infinite value for axis '" + std::string(n) + "'");
    return;
  }
  st().injectedAxes[std::string(n)] = v;
}

void TouchInput::tap(std::string_view n) {
  // The set holds a name once, so two taps before the same sample give a single press.
  st().injectedPress.emplace(n);
}

void TouchInput::clearInjected() {
  st().injectedHeld.clear();
  st().injectedPress.clear();
  st().injectedAxes.clear();
}

void TouchInput::setDeviceInputEnabled(bool on) {
  // Gates only the keyboard, mouse and gamepad part of sample(); controls and injection work
  // either way.
  st().devices = on;
}
DesktopBindings& TouchInput::desktop() {
  return st().desktop;
}
void TouchInput::holdFromControl(std::string_view n) {
  // Lasts for one sample, so a control has to call this again each frame it is held. Two controls
  // holding the same name count once.
  st().controlHeld.emplace(n);
}
void TouchInput::addAxisFromControl(std::string_view n, float v) {
  // Values for the same axis add up: two sticks at 0.7 give 1.4 before any clamping. A NaN or
  // infinity is dropped because it would spoil the whole sum.
  if (std::isfinite(v)) st().controlAxes[std::string(n)] += v;
}

// Meant to run once per frame. A second run would copy held over prevHeld and lose the edges, and
// the taps and control input would already be used up.
void TouchInput::sample() {
  State& s = st();
  s.prevHeld = s.held;
  for (auto& [k, v] : s.held) v = false;
  s.axes.clear();
  auto hold = [&](std::string_view n) {
    if (n.empty()) return;  // an unmapped source
    if (auto it = s.held.find(n); it != s.held.end())
      it->second = true;
    else
      s.held.emplace(std::string(n), true);
  };
  auto addAxis = [&](std::string_view n, float v) {
    // Zero is skipped, so an idle source creates no entry. An entry can still end at 0 when two
    // sources cancel out.
    if (v == 0 || n.empty()) return;
    if (auto it = s.axes.find(n); it != s.axes.end())
      it->second += v;
    else
      s.axes.emplace(std::string(n), v);
  };

  for (auto& n : s.injectedHeld) hold(n);
  for (auto& n : s.injectedPress) hold(n);
  // Emptied after one use, which makes a tap last a single frame, while injectedHeld stays until
  // inject() releases the name.
  s.injectedPress.clear();
  for (auto& [n, v] : s.injectedAxes) addAxis(n, v);
  for (auto& n : s.controlHeld) hold(n);
  for (auto& [n, v] : s.controlAxes) addAxis(n, v);
  s.controlHeld.clear();
  s.controlAxes.clear();

  if (s.devices) {
    const DesktopBindings& d = s.desktop;
    // A key or button pressed and released between two frames is held for this one frame.
    auto key = [](std::string_view k) { return Input::key(k) || Input::keyDown(k); };
    auto mouse = [](int b) { return Input::mouseButton(b) || Input::mouseButtonDown(b); };
    auto padButton = [](std::string_view b) { return Input::gamepadButton(b) || Input::gamepadButtonDown(b); };
    for (const KeyBinding& k : d.keys) {
      // The mouse form takes one digit: "mouse 3" has seven characters and c[6] - '0' gives button
      // 3, while "mouse 12" has eight and reads as not pressed.
      std::string_view c = k.key;
      // "mouse N": a mouse button of its own (the left and right ones are the primary and
      // secondary buttons below).
      const bool on = c.starts_with("mouse ") ? c.size() == 7 && mouse(c[6] - '0') : key(c);
      if (on) hold(k.button);
    }
    // A toggled button's state once this frame's press has latched (sprint may be one).
    auto latchedNow = [&](std::string_view n) {
      auto it = s.held.find(n);
      const bool raw = it != s.held.end() && it->second;
      auto t = s.toggles.find(n);
      if (t == s.toggles.end()) return raw;
      // Only a new press flips: raw now but not last frame turns a latch of false into true. A key
      // that stays down, or is up, leaves the latch as it was.
      return raw && !t->second.first ? !t->second.second : t->second.second;
    };
    // W/A/S/D move stick
    Vec2 mv{0};
    if (key("a")) mv.x -= 1;
    if (key("d")) mv.x += 1;
    if (key("w")) mv.y += 1;
    if (key("s")) mv.y -= 1;
    // Opposite keys cancel to zero, which cannot be normalized. W and D together give (1, 1),
    // normalized to about (0.71, 0.71); walking at 0.9 makes that (0.64, 0.64), so a diagonal is
    // no faster than a straight line. The unit axes divide the length out again and get 0.71 each.
    if (mv != Vec2(0)) {
      const bool sprint = latchedNow(d.sprintButton);
      mv = glm::normalize(mv) * (sprint ? 1.0f : d.walkMagnitude);
      addAxis(d.moveXAxis, mv.x);
      addAxis(d.moveYAxis, mv.y);
      addAxis(d.moveXUnitAxis, mv.x / glm::length(mv));
      addAxis(d.moveYUnitAxis, mv.y / glm::length(mv));
    }
    // Mouse: look, fire, zoom (only when the press did not land on a widget)
    const bool captured = Input::mouseCaptured();
    if (captured || !d.mouseLookNeedsCapture) {
      const Vec2 md = Input::mouseDelta();
      addAxis(d.mouseXAxis, md.x * d.mouseScale);
      addAxis(d.mouseYAxis, -md.y * d.mouseScale);  // screen y grows downward; look up is positive
    }
    // The left button fires only for a press that began while the mouse looked: the click that
    // captures the mouse (or lands on a control) is not also a shot.
    if (Input::mouseButtonDown(0))
      s.mouseFires = captured || (!d.mouseLookNeedsCapture && !UI::isPointerCaptured(-1));
    if (mouse(0) && s.mouseFires) hold(d.primaryButton);
    // Has to follow the line that fires. For a click pressed and released between two frames,
    // mouse(0) is still true while mouseButton(0) is already false, and clearing first would lose
    // the shot.
    if (!Input::mouseButton(0)) s.mouseFires = false;
    if (mouse(1)) hold(d.secondaryButton);
    const float wheel = Input::wheel().y;
    if (wheel != 0) {
      addAxis(d.wheelAxis, wheel * d.wheelScale);
      hold(wheel > 0 ? d.wheelUpButton : d.wheelDownButton);
    }
    // Gamepad
    if (Input::gamepadConnected()) {
      // Adds to the same axes as W/A/S/D, so W at 0.9 with a full stick sums to 1.9 and comes back
      // to 1 only if a clampedAxes prefix matches. The stick y values are negated; the d-pad needs
      // no sign change, as up minus down already gives 1 for up.
      addAxis(d.moveXAxis, Input::gamepadAxis("leftx"));
      addAxis(d.moveYAxis, -Input::gamepadAxis("lefty"));
      addAxis(d.lookXAxis, Input::gamepadAxis("rightx"));
      addAxis(d.lookYAxis, -Input::gamepadAxis("righty"));
      addAxis(d.rightTriggerAxis, Input::gamepadAxis("righttrigger"));
      addAxis(d.leftTriggerAxis, Input::gamepadAxis("lefttrigger"));
      addAxis(d.dpadXAxis, (padButton("dpright") ? 1.0f : 0.0f) - (padButton("dpleft") ? 1.0f : 0.0f));
      addAxis(d.dpadYAxis, (padButton("dpup") ? 1.0f : 0.0f) - (padButton("dpdown") ? 1.0f : 0.0f));
      for (const KeyBinding& b : d.padButtons)
        if (padButton(b.key)) hold(b.button);
    }
  }
  // Runs after all the sources so that a press counts once per name, whichever device made it. The
  // pair holds the raw state of last frame and the latch: the first press turns the latch on,
  // letting go changes nothing, and the next press turns it off at once. The latch then overwrites
  // held, so buttonDown() and buttonUp() report its flips and not the finger's.
  for (auto& [n, t] : s.toggles) {
    auto it = s.held.find(n);
    const bool raw = it != s.held.end() && it->second;
    if (raw && !t.first) t.second = !t.second;
    t.first = raw;
    if (it != s.held.end())
      it->second = t.second;
    else if (t.second)
      s.held.emplace(n, true);
  }
  // Sticks and triggers stay within -1..1 when several sources push them.
  for (auto& [n, v] : s.axes)
    if (isClamped(s.desktop, n)) v = std::clamp(v, -1.0f, 1.0f);
  // Last, so the hook sees latched buttons and clamped axes. What it puts back is not clamped
  // again.
  if (sampleHook()) runSampleHook(s);
}

void TouchInput::setSampleHook(SampleHook hook) {
  // An empty function removes the hook, since sample() tests it before calling.
  sampleHook() = std::move(hook);
}

void TouchInput::setToggle(std::string_view n, bool toggled) {
  auto& t = st().toggles;
  auto it = t.find(n);
  if (!toggled) {
    if (it != t.end()) t.erase(it);
  } else if (it == t.end()) {
    // Starts released with no press seen, so a button already down at this moment latches on the
    // next sample. Calling this for an existing toggle keeps its latch, and erasing the entry
    // makes the button follow its sources again.
    t.emplace(std::string(n), std::pair{false, false});
  }
}
bool TouchInput::isToggle(std::string_view n) {
  return st().toggles.count(n) > 0;
}

void TouchInput::reset() {
  State& s = st();
  // What must survive is taken out before the whole State is replaced. Toggles are lost and have
  // to be set again. Since prevHeld is emptied along with held, buttons that were down vanish
  // without a buttonUp().
  const bool devices = s.devices;
  auto read = std::move(s.read);
  auto desktop = std::move(s.desktop);
  s = State{};
  s.devices = devices;
  s.read = std::move(read);
  s.desktop = std::move(desktop);
}

std::vector<std::string> TouchInput::heldButtons() {
  std::vector<std::string> v;
  for (auto& [n, h] : st().held)
    if (h) v.push_back(n);
  return v;
}

}  // namespace eng
