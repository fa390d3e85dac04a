#pragma once
// The settings panel: sound effects, music, low graphics quality and automatic fire switches and
// the look-sensitivity slider. Loads the stored settings when the menu starts (a missing key gets
// its own default), mirrors them into PlayerPref for the mission, and stores and applies every
// change at once.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class MM_Setting : public eng::Component {
  TORVANE_COMPONENT(MM_Setting, eng::Component)

 public:
  eng::Ref<eng::Object> sound, music, quality, auto_shoot;
  eng::Ref<eng::Object> sensitivity;
  eng::Ref<eng::Object> bbmusic;
  eng::Ref<eng::Object> OBSound;
  std::vector<eng::Ref<eng::Object>> ObSound_no;            // OBSound and its active descendants

  static void describe(eng::ClassBuilder<MM_Setting>& c);
  void start() override;

  void defaultsetting();
  void Sound(bool value);
  void Music(bool value);
  void Quality(bool value);
  void Auto_shoot(bool value);
  void ValueChangeCheck();

  // The quality levels of the settings (3 low, 4 high) as the renderer's two levels.
  static int rendererQuality(int settingsLevel);

 private:
  void gatherSounds();
  void showSwitch(const eng::Ref<eng::Object>& sw, bool on);
};
