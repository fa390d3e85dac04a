// The game's sound catalogue: every clip it names is there, sounds, and stays within full scale.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioLibrary.h"

using eng::AudioClipPtr;
using eng::AudioLibrary;

// Goes through the whole sound catalogue and measures each clip's samples in one pass: finite,
// loud enough to hear, within full scale and not empty. It then checks the names listed as
// required, the length of the two music loops, the null result for an unknown name and that asking
// twice gives the same clip.
TEST(GameSounds, EveryClipIsSoundAndMusicLoopsAreLong) {
  for (const std::string& name : AudioLibrary::names()) {
    AudioClipPtr c = AudioLibrary::get(name);
    ASSERT_TRUE(c) << name;
    float peak = 0;
    bool finite = true;
    for (float v : c->samples()) {
      peak = std::max(peak, std::abs(v));
      // Tracked apart from the peak, because std::max keeps the old peak when the new value is NaN
      // and would hide it.
      finite = finite && std::isfinite(v);
    }
    EXPECT_TRUE(finite) << name;
    EXPECT_GT(peak, 0.1f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(c->length(), 0.01f) << name;
  }
  for (const char* required : {"gunshot_pistol", "gunshot_rifle", "gunshot_shotgun", "gunshot_sniper", "gunshot_smg",
                               "impact_metal", "impact_flesh", "zombie_groan", "zombie_cry", "player_pain",
                               "footstep_grass", "explosion", "beep", "typing_tick", "ui_tick", "empty_click", "reload"})
    EXPECT_TRUE(AudioLibrary::has(required)) << required;
  EXPECT_GT(AudioLibrary::get("music_menu")->length(), 15.0f);
  EXPECT_GT(AudioLibrary::get("music_mission")->length(), 15.0f);
  EXPECT_EQ(AudioLibrary::get("no_such_sound"), nullptr);
  EXPECT_EQ(AudioLibrary::get("gunshot_rifle"), AudioLibrary::get("gunshot_rifle"));  // made once
}

