#pragma once
// The player's accessibility and control options: hold-or-toggle for aiming, crouching and
// sprinting, camera shake, the pain flash, the HUD's scale, the colour-blind-safe palette and
// captions. Loaded from the profile at start (a stored value out of range is clamped and stored back,
// with a log line); every change is stored and applied at once.
#include <string_view>

class AccessOptions {
 public:
  enum Flag { ToggleAim, ToggleCrouch, ToggleSprint, CameraShake, PainFlash, ColourBlind, Captions, kFlags };
  static constexpr float kMinHudScale = 0.75f, kMaxHudScale = 1.5f;

  static bool flag(Flag f);
  static void setFlag(Flag f, bool on);
  static float hudScale();
  static void setHudScale(float scale);
  static std::string_view key(Flag f);

  // Reads every option from the profile (missing keys take their defaults) and applies them.
  static void load();

  // Shorthands for the places that honour an option.
  static bool cameraShake() { return flag(CameraShake); }
  static bool painFlash() { return flag(PainFlash); }
  static bool colourBlind() { return flag(ColourBlind); }
  static bool captions() { return flag(Captions); }

 private:
  static void apply();
};
