#pragma once
// The mission code's one door to the widget, audio and host modules: every label, image, slider,
// panel animator and music call of the mission HUD goes through here, so the controller reads as
// its rules and the widget details stay in one place. Each call takes the object that carries the
// widget; a missing object or widget is skipped (the caller logs where it matters).
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class MissionUi {
 public:
  static void setActive(const eng::Ref<eng::Object>& obj, bool on);
  static bool isActive(const eng::Ref<eng::Object>& obj);

  // Text labels.
  static void setText(const eng::Ref<eng::Object>& label, std::string_view text);
  static std::string text(const eng::Ref<eng::Object>& label);
  static void setTextColor(const eng::Ref<eng::Object>& label, const eng::Color& c);
  static eng::Color textColor(const eng::Ref<eng::Object>& label);

  // Images: fill amount 0..1, enabled flag, colour.
  static void setFill(const eng::Ref<eng::Object>& image, float amount);
  static float fill(const eng::Ref<eng::Object>& image);
  static void setImageEnabled(const eng::Ref<eng::Object>& image, bool on);
  static bool imageEnabled(const eng::Ref<eng::Object>& image);
  static void setImageColor(const eng::Ref<eng::Object>& image, const eng::Color& c);

  // Sliders.
  static void setSliderValue(const eng::Ref<eng::Object>& slider, float value);
  static float sliderValue(const eng::Ref<eng::Object>& slider);
  static void onSliderChanged(const eng::Ref<eng::Object>& slider, std::function<void(float)> fn);

  // Panel animators (real time): slide a panel in or out, alone (without its children's own animators).
  static void panelIn(const eng::Ref<eng::Object>& panel);
  static void panelOut(const eng::Ref<eng::Object>& panel);
  static void setAutoAnimation(bool on);

  // Audio.
  static void setListenerVolume(float volume);
  static void pauseMusic(const eng::Ref<eng::Object>& music);
  static void playMusicFromStart(const eng::Ref<eng::Object>& music);
  static void unpauseMusic(const eng::Ref<eng::Object>& music);
  static bool musicPlaying(const eng::Ref<eng::Object>& music);

  // The main camera's colour-correction image effect (the death tint).
  static void setColorCorrection(bool on);
  // Whether the device has a network connection.
  static bool networkReachable();
};
