/*
 * Loads the player's settings, shows them on the switches and the slider, and puts them into
 * effect. `start` collects the sound objects, attaches the listeners and then runs
 * `defaultsetting`, which fills in missing keys and passes each stored state to the handler a
 * touch would run. Each switch handler updates the switch's look, the `PlayerPref` value, the
 * profile and the run report, and applies any direct effect. The stored value and the one in use
 * therefore change together.
 */
#include "menu/MM_Setting.h"

#include <algorithm>
#include <cmath>

#include "mission/MissionUi.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/render/Quality.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIToggle.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

using eng::ProfileStore;

TORVANE_REGISTER_COMPONENT(MM_Setting)

namespace {
// Levels on the settings scale, not the renderer's; `rendererQuality` turns 3 into 0 and 4 into 1.
constexpr int kLowQuality = 3, kHighQuality = 4;

eng::UIToggle* toggle(const eng::Ref<eng::Object>& o) {
  return o ? o->getComponent<eng::UIToggle>() : nullptr;
}
eng::UISlider* slider(const eng::Ref<eng::Object>& o) {
  return o ? o->getComponent<eng::UISlider>() : nullptr;
}
eng::AudioSource* source(const eng::Ref<eng::Object>& o) {
  return o ? o->getComponent<eng::AudioSource>() : nullptr;
}

void defaultKey(std::string_view key, int value) {
  if (!ProfileStore::hasKey(key)) ProfileStore::setInt(key, value);
}

void setQualityLevel(int settingsLevel) {
  eng::Quality::setLevel(MM_Setting::rendererQuality(settingsLevel));
  // Reports the settings level (3 or 4), not the renderer level it was mapped to.
  eng::RunReport::set("menu.quality_level", settingsLevel);
}
}  // namespace

void MM_Setting::describe(eng::ClassBuilder<MM_Setting>& c) {
  c.field("sound", &MM_Setting::sound, "sound effects switch (each switch has a child \"Background\")");
  c.field("music", &MM_Setting::music, "music switch");
  c.field("quality", &MM_Setting::quality, "low quality switch (on = low)");
  c.field("auto_shoot", &MM_Setting::auto_shoot, "automatic fire switch");
  c.field("sensitivity", &MM_Setting::sensitivity, "look sensitivity slider");
  c.field("bbmusic", &MM_Setting::bbmusic, "the menu's music");
  c.field("OBSound", &MM_Setting::OBSound, "root of the menu's sound objects");
  c.op("defaultsetting", &MM_Setting::defaultsetting);
  c.op("Sound", &MM_Setting::Sound);
  c.op("Music", &MM_Setting::Music);
  c.op("Quality", &MM_Setting::Quality);
  c.op("Auto_shoot", &MM_Setting::Auto_shoot);
  c.op("ValueChangeCheck", &MM_Setting::ValueChangeCheck);
}

int MM_Setting::rendererQuality(int settingsLevel) {
  return settingsLevel <= kLowQuality ? 0 : 1;
}

void MM_Setting::start() {
  // Has to come before `defaultsetting`: that calls `Sound`, which sets volumes on the collected
  // list and would find it empty.
  gatherSounds();
  if (auto* t = toggle(sound)) t->addListener([this](bool v) { Sound(v); });
  if (auto* t = toggle(music)) t->addListener([this](bool v) { Music(v); });
  if (auto* t = toggle(quality)) t->addListener([this](bool v) { Quality(v); });
  if (auto* t = toggle(auto_shoot)) t->addListener([this](bool v) { Auto_shoot(v); });
  if (auto* s = slider(sensitivity)) s->addListener([this](float) { ValueChangeCheck(); });
  defaultsetting();
}

void MM_Setting::gatherSounds() {
  // Keeps a repeated call from listing the same objects twice.
  ObSound_no.clear();
  if (!OBSound) return;
  // Walks the tree with an explicit stack of objects still to visit.
  std::vector<eng::Object*> stack{OBSound.get()};
  while (!stack.empty()) {
    eng::Object* o = stack.back();
    stack.pop_back();
    // Skips the whole branch, since the children of an inactive object are not pushed. Objects
    // activated later are missing from the list, and `Sound` does not touch them.
    if (!o->activeInHierarchy()) continue;
    ObSound_no.emplace_back(o);
    for (eng::Transform* ch : o->transform().children()) stack.push_back(&ch->gameObject());
  }
}

void MM_Setting::showSwitch(const eng::Ref<eng::Object>& sw, bool on) {
  if (!sw) return;
  // "Background" is the look of the off state, so it is shown when the switch is off.
  if (eng::Transform* bg = sw->transform().find("Background")) bg->gameObject().setActive(!on);
}

// Despite its name this does not reset anything the player chose: running it again reads the
// stored values and applies them once more.
void MM_Setting::defaultsetting() {
  // Each missing key gets its own default; the others keep what the player chose.
  defaultKey(keys::sound, 1);
  defaultKey(keys::music, 1);
  defaultKey(keys::autoshoot, 1);
  defaultKey(keys::lowquality, 1);
  if (!ProfileStore::hasKey(keys::sensivity)) ProfileStore::setFloat(keys::sensivity, 1.0f);

  // Exactly 1 means on. Any other stored number reads as off, and the handler then stores it as 0.
  const bool soundOn = ProfileStore::getInt(keys::sound, 1) == 1;
  const bool musicOn = ProfileStore::getInt(keys::music, 1) == 1;
  const bool autoOn = ProfileStore::getInt(keys::autoshoot, 1) == 1;
  const bool low = ProfileStore::getInt(keys::lowquality, 1) == 1;
  // Each switch is set (a real change runs its handler as a touch would) and then applied, so the
  // state is right also when the switch already showed it.
  const std::pair<const eng::Ref<eng::Object>*, std::pair<bool, void (MM_Setting::*)(bool)>> switches[] = {
      {&sound, {soundOn, &MM_Setting::Sound}},
      {&music, {musicOn, &MM_Setting::Music}},
      {&auto_shoot, {autoOn, &MM_Setting::Auto_shoot}},
      {&quality, {low, &MM_Setting::Quality}}};
  // A handler may run twice for one switch, through the listener and through the direct call. That
  // works because handlers set a state and do not flip one.
  for (auto& [sw, state] : switches) {
    if (auto* t = toggle(*sw)) t->setIsOn(state.first);
    (this->*state.second)(state.first);
  }

  float s = ProfileStore::getFloat(keys::sensivity, 1.0f);
  if (eng::UISlider* sl = slider(sensitivity)) {
    const float lo = sl->minValue, hi = sl->maxValue;
    // The finite test is needed for NaN, which is neither below `lo` nor above `hi` and would slip
    // through the comparisons.
    if (!std::isfinite(s) || s < lo || s > hi) {
      // With a slider range of 0.1 to 2, a stored 5 becomes 2, while NaN or infinity becomes 1.
      const float fixed = std::isfinite(s) ? std::clamp(s, lo, hi) : 1.0f;
      eng::Log::warning("MM_Setting: stored \"sensivity\" " + eng::fmt::general(s) + " is outside " +
                        eng::fmt::general(lo) + ".." + eng::fmt::general(hi) + "; stored as " +
                        eng::fmt::general(fixed));
      s = fixed;
      ProfileStore::setFloat(keys::sensivity, s);
    }
    sl->setValue(s);
  }
  // Set here as well as in the slider's handler, so the value takes effect even on a panel without
  // a slider.
  PlayerPref::Sensitivity = s;
  eng::RunReport::set("menu.sensitivity", static_cast<double>(s));
}

void MM_Setting::Sound(bool on) {
  showSwitch(sound, on);
  PlayerPref::IsSoundOn = on;
  ProfileStore::setInt(keys::sound, on ? 1 : 0);
  // Muting sets the volume to 0 and does not stop the sources. When sound returns, an object named
  // "Fire" gets 0.1 and the others full volume.
  for (const auto& o : ObSound_no)
    if (auto* a = source(o)) a->volume = on ? (o->name() == "Fire" ? 0.1f : 1.0f) : 0.0f;
  eng::RunReport::set("menu.sound", on);
}

void MM_Setting::Music(bool on) {
  showSwitch(music, on);
  PlayerPref::IsMusicOn = on;
  ProfileStore::setInt(keys::music, on ? 1 : 0);
  if (auto* a = source(bbmusic)) {
    if (!on) {
      // Paused, not stopped, so the track can go on from the same place.
      a->pause();
    } else {
      // Starts a track that has not been running. A paused one is left to `unPause`, as `play` is
      // meant for a fresh start.
      if (!a->isPlaying() && !a->isPaused()) a->play();
      a->unPause();
    }
  }
  eng::RunReport::set("menu.music", on);
}

// The argument is true for low quality, so "on" selects the lesser level.
void MM_Setting::Quality(bool low) {
  showSwitch(quality, low);
  PlayerPref::IsQualityLow = low;
  ProfileStore::setInt(keys::lowquality, low ? 1 : 0);
  setQualityLevel(low ? kLowQuality : kHighQuality);
}

void MM_Setting::Auto_shoot(bool on) {
  showSwitch(auto_shoot, on);
  PlayerPref::AutoFire = on;
  ProfileStore::setInt(keys::autoshoot, on ? 1 : 0);
  eng::RunReport::set("menu.autofire", on);
}

// Reads the slider itself and takes no argument, so it serves both as the listener and as an
// operation called by name.
void MM_Setting::ValueChangeCheck() {
  const eng::UISlider* sl = slider(sensitivity);
  if (!sl) return;
  PlayerPref::Sensitivity = sl->value;
  ProfileStore::setFloat(keys::sensivity, sl->value);
  eng::RunReport::set("menu.sensitivity", static_cast<double>(sl->value));
}
