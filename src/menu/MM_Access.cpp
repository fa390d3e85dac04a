/*
 * Connects the panel's widgets to the stored access options and the key map. `start` loads both
 * stores, fills the widgets and then attaches the listeners that write changes back. Rebinding
 * spans several frames: `Rebind` puts the action's name in `listening_`, and `update` waits for a
 * press and offers it to `KeyRemap::bind`. An empty `listening_` means that no press is awaited,
 * so each way of ending the wait clears it.
 */
#include "menu/MM_Access.h"

#include <cctype>

#include "mission/MissionUi.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/render/Input.h"
#include "platform/ui/UI.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIToggle.h"
#include "profile/AccessOptions.h"
#include "player/KeyRemap.h"

TORVANE_REGISTER_COMPONENT(MM_Access)

namespace {
constexpr std::string_view kBindPrefix = "Bind ";

std::string upper(std::string s) {
  // `toupper` is undefined for negative values other than EOF, and a plain `char` may be negative,
  // hence the cast to unsigned.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void MM_Access::describe(eng::ClassBuilder<MM_Access>& c) {
  c.field("panel", &MM_Access::panel, "the accessibility and controls panel");
  c.field("toggleAim", &MM_Access::toggleAim, "switch: a press latches aiming");
  c.field("toggleCrouch", &MM_Access::toggleCrouch, "switch: a press latches crouching");
  c.field("toggleSprint", &MM_Access::toggleSprint, "switch: a press latches sprinting");
  c.field("cameraShake", &MM_Access::cameraShake, "switch: camera shake");
  c.field("painFlash", &MM_Access::painFlash, "switch: the pain flash");
  c.field("colourBlind", &MM_Access::colourBlind, "switch: the colour-blind-safe palette");
  c.field("captions", &MM_Access::captions, "switch: captions");
  c.field("hudScale", &MM_Access::hudScale, "HUD scale slider");
  c.field("bindings", &MM_Access::bindings,
          "parent of the buttons \"Bind <action>\", each with a child \"Label\"");
  c.field("status", &MM_Access::status, "status line");
  c.op("Open", &MM_Access::Open);
  c.op("Close", &MM_Access::Close);
  c.op("Rebind", &MM_Access::Rebind);
  c.op("ResetBindings", &MM_Access::ResetBindings);
}

void MM_Access::start() {
  AccessOptions::load();
  KeyRemap::load();
  // The position in this array becomes the flag in the loop below, so the order has to match
  // `AccessOptions::Flag`. Swapping two entries would make each switch change the other's option.
  const eng::Ref<eng::Object>* switches[AccessOptions::kFlags] = {&toggleAim,  &toggleCrouch, &toggleSprint,
                                                                  &cameraShake, &painFlash,   &colourBlind,
                                                                  &captions};
  for (int i = 0; i < AccessOptions::kFlags; ++i) {
    // A copy, because the listener captures it and runs long after `start` has returned.
    const eng::Ref<eng::Object> sw = *switches[i];
    auto* t = sw ? sw->getComponent<eng::UIToggle>() : nullptr;
    if (!t) continue;
    const auto f = static_cast<AccessOptions::Flag>(i);
    auto show = [sw](bool on) {
      if (eng::Transform* bg = sw->transform().find("Background")) bg->gameObject().setActive(!on);
    };
    // Set before the listener is added, so that showing the stored state does not store it again.
    // That is also why `show` is called by hand here.
    t->setIsOn(AccessOptions::flag(f));
    show(AccessOptions::flag(f));
    t->addListener([f, show](bool on) {
      AccessOptions::setFlag(f, on);
      show(on);
    });
  }
  if (auto* s = hudScale ? hudScale->getComponent<eng::UISlider>() : nullptr) {
    // As with the switches, range and value go in before the listener.
    s->setMinValue(AccessOptions::kMinHudScale);
    s->setMaxValue(AccessOptions::kMaxHudScale);
    s->setValue(AccessOptions::hudScale());
    s->addListener([](float v) { AccessOptions::setHudScale(v); });
  }
  showBindings();
}

void MM_Access::Open() {
  MissionUi::setActive(panel, true);
  showBindings();
}

void MM_Access::Close() {
  // Without this, a press made after the panel closed would still be taken as the new control.
  listening_.clear();
  say("");
  MissionUi::setActive(panel, false);
}

void MM_Access::Rebind(const std::string& action) {
  if (listening_ == action) {  // a second click keeps the control
    listening_.clear();
    say("");
    return;
  }
  // Clicking another action while one is waiting moves the wait to the new one, and the first
  // keeps its control.
  listening_ = action;
  say("Press a key, mouse button or pad button for " + upper(action) + " (click it again: keep it)");
}

void MM_Access::ResetBindings() {
  // Ends a pending wait, so that the next press does not overwrite a default just restored.
  listening_.clear();
  KeyRemap::resetDefaults();
  showBindings();
  say("Every control is back to its default.");
}

void MM_Access::update() {
  // The settings were left (the back key) with this panel open: it closes with them.
  if (panel && panel->activeSelf() && !panel->activeInHierarchy()) Close();
  if (listening_.empty()) return;
  std::string control = eng::Input::controlDownName();
  // A press that lands on a control of the panel works that control; it is not the choice.
  if (control.empty() || (control.starts_with("mouse ") && eng::UI::mousePressTarget())) return;
  const std::string action = std::move(listening_);
  // A moved-from string has an unspecified value, so it is emptied explicitly; the test above
  // relies on that.
  listening_.clear();
  // Returns the reason for a refusal, or an empty string when the control was bound. Either way
  // the wait is over, and another try needs another click.
  const std::string why = KeyRemap::bind(action, control);
  if (why.empty()) {
    say(upper(action) + " is now " + upper(control) + ".");
    showBindings();
  } else {
    say(upper(control) + " is " + why + "; " + upper(action) + " keeps its control.");
  }
}

void MM_Access::showBindings() {
  if (!bindings) return;
  for (eng::Transform* ch : bindings->transform().children()) {
    const std::string& name = ch->gameObject().name();
    // The parent may hold other children; the prefix picks out the binding buttons.
    if (!name.starts_with(kBindPrefix)) continue;
    // The prefix includes its space, so "Bind jump" gives the action "jump". The object's name is
    // thus the link to the key map, and renaming a button changes which action it shows.
    const std::string action = name.substr(kBindPrefix.size());
    std::string key = KeyRemap::control(action, KeyRemap::Slot::Key);
    std::string pad = KeyRemap::control(action, KeyRemap::Slot::Pad);
    // For "jump" with key "space" and pad button "a" the label reads "JUMP   SPACE / A". A missing
    // key shows as "-", while a missing pad button is left out.
    std::string shown = upper(action) + "   " + (key.empty() ? "-" : upper(key));
    if (!pad.empty()) shown += " / " + upper(pad);
    if (eng::Transform* label = ch->find("Label")) MissionUi::setText(eng::Ref<eng::Object>(&label->gameObject()), shown);
  }
}

void MM_Access::say(const std::string& text) {
  MissionUi::setText(status, text);
  eng::RunReport::set("menu.controls_status", text);
}
