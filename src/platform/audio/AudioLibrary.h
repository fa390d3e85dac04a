#pragma once
// Every sound of the game, synthesized by code on first use and kept (no sound files ship).
// Names: gunshot_{pistol,rifle,shotgun,sniper,smg}; impact_{dirt,metal,wood,water,glass,flesh,stone};
// zombie_{groan,cry,hurt,death}; player_pain; footstep_{dirt,grass,metal,wood,water,stone};
// explosion, beep, typing_tick, ui_tick, empty_click, reload, pickup, fire_crackle;
// music_menu, music_mission (seamless loops).
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace eng {

class AudioLibrary {
 public:
  // The clip of that name; none (with a log line once per name) when unknown.
  static AudioClipPtr get(std::string_view name);
  static bool has(std::string_view name);
  static std::vector<std::string> names();
  // Synthesizes every clip now (start-up), so that no frame pays for it later.
  static void preloadAll();
};

}  // namespace eng
