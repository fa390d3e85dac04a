/*
 * Lets the player rebind actions and keeps the changes as stored entries on top of the game's
 * default map. The map in force lives in TouchInput::desktop(). The methods flatten it to a list
 * of control and action pairs, edit that list, and hand it to apply, which writes it back. bind
 * checks for conflicts before it places a control, while load places the stored ones first and
 * checks them afterwards. Both work with lower-case control names.
 */
#include "player/KeyRemap.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/render/Input.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/TouchInput.h"
#include "player/DesktopMap.h"
#include "profile/ProfileKeys.h"

using eng::DesktopBindings;
using eng::KeyBinding;
using eng::ProfileStore;
using eng::TouchInput;

namespace {
constexpr std::string_view kFixed = "Cancel";
// The move stick's keys (read directly by the input layer, not through the map).
constexpr std::string_view kMoveKeys[] = {"w", "a", "s", "d"};

// The map as one list of controls in their binding names: keys, "mouse N" and "pad NAME". The input
// layer keeps the left and right mouse buttons and the pad buttons apart; these convert.
std::vector<KeyBinding> flatten(const DesktopBindings& d) {
  std::vector<KeyBinding> v = d.keys;
  if (!d.primaryButton.empty()) v.push_back({"mouse 0", d.primaryButton});
  if (!d.secondaryButton.empty()) v.push_back({"mouse 1", d.secondaryButton});
  for (const KeyBinding& p : d.padButtons) v.push_back({"pad " + p.key, p.button});
  return v;
}
// The list is taken as the whole map, so the old contents are cleared first and a control missing
// from it ends up unbound. Mouse buttons other than 0 and 1 stay among the keys.
void unflatten(const std::vector<KeyBinding>& v, DesktopBindings& d) {
  d.keys.clear();
  d.padButtons.clear();
  d.primaryButton.clear();
  d.secondaryButton.clear();
  for (const KeyBinding& k : v) {
    if (k.key == "mouse 0")
      d.primaryButton = k.button;
    else if (k.key == "mouse 1")
      d.secondaryButton = k.button;
    else if (k.key.starts_with("pad "))
      d.padButtons.push_back({k.key.substr(4), k.button});
    else
      d.keys.push_back(k);
  }
}

// The game's own map, read from content once.
const DesktopBindings& defaults() {
  static std::optional<DesktopBindings> d;
  if (!d) {
    // DesktopMap::apply writes into the live map, so that map is copied here and put back below;
    // asking for the defaults leaves the player's bindings untouched. If the content fails to
    // load, the map live at that moment serves as the default from then on, since d is filled
    // once.
    const DesktopBindings live = TouchInput::desktop();
    std::vector<eng::ContentError> errors;
    if (DesktopMap::apply(errors)) {
      d = TouchInput::desktop();
    } else {
      for (const auto& e : errors) eng::Log::error(e.text());
      d = live;
    }
    TouchInput::desktop() = live;
  }
  return *d;
}

// The slot picks the prefix, so an action can have two stored entries, one for key or mouse and
// one for the pad.
std::string storedKey(std::string_view action, KeyRemap::Slot slot) {
  return std::string(slot == KeyRemap::Slot::Pad ? keys::prefix::PadBinding : keys::prefix::KeyBinding) +
         std::string(action);
}

bool isAction(std::string_view action) {
  const auto a = KeyRemap::actions();
  return std::find(a.begin(), a.end(), action) != a.end();
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Why the control cannot be bound to the action in this map, or empty.
std::string conflict(const std::vector<KeyBinding>& map, std::string_view action, const std::string& control) {
  if (!eng::Input::isControlName(control)) return "\"" + control + "\" is not a key or button";
  for (std::string_view m : kMoveKeys)
    if (control == m) return "used by movement";
  // The control must already be in lower case, while names in the map may not be, so those are
  // lowered for the comparison. A control the action itself holds is no conflict, and binding it
  // again succeeds.
  for (const KeyBinding& k : map)
    if (lower(k.key) == control && k.button != action) return "used by " + k.button;
  return {};
}

// Puts the control into the action's slot.
void place(std::vector<KeyBinding>& map, std::string_view action, const std::string& control) {
  // Only a binding in the same slot is replaced: giving "pad a" to an action that has just "space"
  // adds a second entry. Nothing is checked for conflicts here; that is left to the callers.
  const KeyRemap::Slot slot = KeyRemap::slotOf(control);
  for (KeyBinding& k : map)
    if (k.button == action && KeyRemap::slotOf(k.key) == slot) {
      k.key = control;
      return;
    }
  map.push_back({control, std::string(action)});
}

void apply(const std::vector<KeyBinding>& map) {
  unflatten(map, TouchInput::desktop());
  // The number of controls that differ from the game's map.
  const auto d = flatten(defaults());
  // Counts bindings whose exact pair of control and action is not in the default map, so swapping
  // the keys of two actions counts as 2.
  const auto changed = std::count_if(map.begin(), map.end(), [&](const KeyBinding& k) {
    return std::none_of(d.begin(), d.end(), [&](const KeyBinding& b) { return b.key == k.key && b.button == k.button; });
  });
  eng::RunReport::set("controls.remapped", static_cast<int>(changed));
}
}  // namespace

// An action with both a key and a pad button appears twice in the flat list; it is kept once, at
// its first place.
std::vector<std::string> KeyRemap::actions() {
  std::vector<std::string> v;
  for (const KeyBinding& k : flatten(defaults()))
    if (k.button != kFixed && std::find(v.begin(), v.end(), k.button) == v.end()) v.push_back(k.button);
  return v;
}

KeyRemap::Slot KeyRemap::slotOf(std::string_view control) {
  return control.starts_with("pad ") ? Slot::Pad : Slot::Key;
}

std::string KeyRemap::control(std::string_view action, Slot slot) {
  for (const KeyBinding& k : flatten(TouchInput::desktop()))
    if (k.button == action && slotOf(k.key) == slot) return k.key;
  return {};
}

std::string KeyRemap::bind(std::string_view action, std::string_view rawControl) {
  if (!isAction(action)) return "\"" + std::string(action) + "\" cannot be rebound";
  const std::string control = lower(rawControl);
  auto map = flatten(TouchInput::desktop());
  // A refusal returns before the map or the store is touched, so the old binding stays in force.
  if (std::string why = conflict(map, action, control); !why.empty()) {
    eng::RunReport::set("controls.refused", std::string(action) + ": " + control + " " + why);
    return why;
  }
  place(map, action, control);
  apply(map);
  ProfileStore::setString(storedKey(action, slotOf(control)), control);
  return {};
}

// Deletes both slots for each action without asking whether an entry exists, then applies the
// defaults at once.
void KeyRemap::resetDefaults() {
  for (const std::string& a : actions())
    for (Slot s : {Slot::Key, Slot::Pad}) ProfileStore::deleteKey(storedKey(a, s));
  apply(flatten(defaults()));
}

void KeyRemap::load() {
  // Every stored control is placed first and checked against the whole map afterwards, so that
  // swapped controls (Jump on "c", Crouch on "space") load whatever the order.
  const auto base = flatten(defaults());
  auto map = base;
  std::vector<std::pair<std::string, std::string>> placed;  // stored key, action
  // The entry is deleted as well as reported, so the same warning does not come back at the next
  // load.
  auto drop = [](const std::string& k, const std::string& control, const std::string& why) {
    eng::Log::warning("KeyRemap: stored \"" + k + "\" = \"" + control + "\" dropped (" + why +
                      "); the default stays");
    ProfileStore::deleteKey(k);
  };
  for (const std::string& a : actions())
    for (Slot s : {Slot::Key, Slot::Pad}) {
      const std::string k = storedKey(a, s);
      if (!ProfileStore::hasKey(k)) continue;
      const std::string control = lower(ProfileStore::getString(k));
      // A pad name stored under a key entry would make place change the wrong slot, so the kinds
      // must agree before it is used.
      if (slotOf(control) != s || !eng::Input::isControlName(control)) {
        drop(k, control, "not a control of this kind");
        continue;
      }
      place(map, a, control);
      placed.emplace_back(k, a);
    }
  for (const auto& [k, a] : placed) {
    const Slot s = k.starts_with(keys::prefix::PadBinding) ? Slot::Pad : Slot::Key;
    // The binding is looked up again by action and slot, because the erase and push_back below
    // move entries around.
    auto at = std::find_if(map.begin(), map.end(),
                           [&](const KeyBinding& b) { return b.button == a && slotOf(b.key) == s; });
    if (at == map.end()) continue;
    const std::string control = at->key;
    // If Jump is stored on "c" while Crouch keeps "c" by default, Jump is dropped. If both are
    // stored on "x", the earlier in action order is dropped, and the later then finds "x" free.
    std::string why = conflict(map, a, control);
    if (why.empty()) continue;
    drop(k, control, why);
    // The refused binding goes before its default comes back, so the action does not hold two
    // controls in one slot. Without a default there, the slot is left empty.
    map.erase(at);
    for (const KeyBinding& d : base)
      if (d.button == a && slotOf(d.key) == s) map.push_back(d);
  }
  apply(map);
}
