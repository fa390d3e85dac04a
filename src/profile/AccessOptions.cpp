/*
 * Keeps the accessibility choices in one in-memory set and carries them to the profile store, the
 * touch buttons and the run report. load replaces the built-in defaults with stored values,
 * repairing bad ones; the setters change memory and store together. Both ways end in apply, which
 * publishes the whole set again.
 */
#include "profile/AccessOptions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/TouchInput.h"
#include "profile/ProfileKeys.h"

using eng::ProfileStore;

namespace {
struct FlagInfo {
  std::string_view key;
  bool byDefault;
  const char* button;  // the virtual button a toggle latches, or null
  const char* report;
};
// Indexed by Flag, so the rows must stay in the order of that enum. The defaults serve both before
// load and in place of a bad stored value.
constexpr FlagInfo kInfo[AccessOptions::kFlags] = {
    {keys::ToggleAim, false, "Zoom", "access.toggle_aim"},
    {keys::ToggleCrouch, false, "Crouch", "access.toggle_crouch"},
    {keys::ToggleSprint, false, "Sprint", "access.toggle_sprint"},
    {keys::CameraShake, true, nullptr, "access.camera_shake"},
    {keys::PainFlash, true, nullptr, "access.pain_flash"},
    {keys::ColourBlindPalette, false, nullptr, "access.colour_blind"},
    {keys::Captions, false, nullptr, "access.captions"},
};

struct Options {
  bool flags[AccessOptions::kFlags];
  float hudScale = 1;
  Options() {
    for (int i = 0; i < AccessOptions::kFlags; ++i) flags[i] = kInfo[i].byDefault;
  }
};
Options& opts() {
  // Built on first use, so a getter called before load sees the defaults.
  static Options o;
  return o;
}
bool valid(AccessOptions::Flag f) {
  return f >= 0 && f < AccessOptions::kFlags;
}
}  // namespace

std::string_view AccessOptions::key(Flag f) {
  return valid(f) ? kInfo[f].key : std::string_view{};
}

bool AccessOptions::flag(Flag f) {
  return valid(f) && opts().flags[f];
}

void AccessOptions::setFlag(Flag f, bool on) {
  if (!valid(f)) return;
  opts().flags[f] = on;
  ProfileStore::setInt(kInfo[f].key, on ? 1 : 0);
  apply();
}

float AccessOptions::hudScale() {
  return opts().hudScale;
}

void AccessOptions::setHudScale(float s) {
  // The finite test comes first because std::clamp passes NaN through; an infinity also becomes 1
  // rather than the nearer limit.
  const float fixed = std::isfinite(s) ? std::clamp(s, kMinHudScale, kMaxHudScale) : 1.0f;
  opts().hudScale = fixed;
  ProfileStore::setFloat(keys::HudScale, fixed);
  apply();
}

void AccessOptions::load() {
  Options& o = opts();
  for (int i = 0; i < kFlags; ++i) {
    const int v = ProfileStore::getInt(kInfo[i].key, kInfo[i].byDefault ? 1 : 0);
    // A stored 2, say, is neither on nor off: the default is used and written back, so the next
    // load finds a legal value.
    if (v != 0 && v != 1) {
      eng::Log::warning("AccessOptions: stored \"" + std::string(kInfo[i].key) + "\" " + std::to_string(v) +
                        " is neither 0 nor 1; stored as " + (kInfo[i].byDefault ? "1" : "0"));
      ProfileStore::setInt(kInfo[i].key, kInfo[i].byDefault ? 1 : 0);
      o.flags[i] = kInfo[i].byDefault;
    } else {
      o.flags[i] = v == 1;
    }
  }
  const float s = ProfileStore::getFloat(keys::HudScale, 1.0f);
  // NaN fails both comparisons, so only the separate finite test catches it.
  if (!std::isfinite(s) || s < kMinHudScale || s > kMaxHudScale) {
    const float fixed = std::isfinite(s) ? std::clamp(s, kMinHudScale, kMaxHudScale) : 1.0f;
    eng::Log::warning("AccessOptions: stored \"" + std::string(keys::HudScale) + "\" " + eng::fmt::general(s) +
                      " is outside " + eng::fmt::general(kMinHudScale) + ".." + eng::fmt::general(kMaxHudScale) +
                      "; stored as " + eng::fmt::general(fixed));
    ProfileStore::setFloat(keys::HudScale, fixed);
    o.hudScale = fixed;
  } else {
    o.hudScale = s;
  }
  apply();
}

void AccessOptions::apply() {
  const Options& o = opts();
  for (int i = 0; i < kFlags; ++i) {
    // Flags without a button are only reported.
    if (kInfo[i].button) eng::TouchInput::setToggle(kInfo[i].button, o.flags[i]);
    eng::RunReport::set(kInfo[i].report, o.flags[i]);
  }
  eng::RunReport::set("access.hud_scale", static_cast<double>(o.hudScale));
}
