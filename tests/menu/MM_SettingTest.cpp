// The settings panel on the real menu scene.
#include "MenuSceneFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Quality.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/UISlider.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

namespace menutest {
namespace {

using eng::ProfileStore;

// Music and quality are stored as 0 and the other keys are missing. A load that wrote defaults
// over everything would turn the music back on.
TEST_F(MenuScene, SettingsDefaultEachMissingKeyAndKeepTheOthers) {
  ProfileStore::setInt(keys::music, 0);
  ProfileStore::setInt(keys::lowquality, 0);
  load();
  // The fallback of -1 is neither a valid switch value nor the default, so a 1 here must have been
  // written by the load.
  EXPECT_EQ(ProfileStore::getInt(keys::sound, -1), 1);
  EXPECT_EQ(ProfileStore::getInt(keys::autoshoot, -1), 1);
  EXPECT_FLOAT_EQ(ProfileStore::getFloat(keys::sensivity, -1), 1.0f);
  EXPECT_EQ(ProfileStore::getInt(keys::music, -1), 0);
  EXPECT_FALSE(PlayerPref::IsMusicOn);
  // The Background is shown while a switch is off.
  EXPECT_TRUE(find("/Menu_main/Setting/RowMusic/Music/Background")->activeSelf());
  EXPECT_EQ(eng::Quality::level(), 1);  // "lowquality" 0: the high level
  click("/Menu_main/MainMenu/Settings");
  // The stored flag runs against the quality level: one click takes the level from 1 to 0 and the
  // flag from 0 to 1.
  ASSERT_TRUE(click("/Menu_main/Setting/RowQuality/Quality"));
  EXPECT_EQ(eng::Quality::level(), 0);
  EXPECT_EQ(ProfileStore::getInt(keys::lowquality), 1);
  EXPECT_TRUE(PlayerPref::IsQualityLow);
}

// Each pass stores its value again before loading, so the 2.0 dragged in the pass before does not
// count.
TEST_F(MenuScene, ASensitivityOutsideTheSliderIsClampedAndStoredClamped) {
  for (float stored : {9.0f, -1.0f, 1.7f}) {
    ProfileStore::setFloat(keys::sensivity, stored);
    load();
    auto* slider = find("/Menu_main/Setting/RowSensitivity/Sensitivity")->getComponent<eng::UISlider>();
    // The expected value comes from the slider's own limits: 9 becomes the maximum, and a value
    // within the range stays as stored. The corrected value must also replace the one in the
    // profile.
    const float want = std::clamp(stored, slider->minValue, slider->maxValue);
    EXPECT_FLOAT_EQ(PlayerPref::Sensitivity, want) << stored;
    EXPECT_FLOAT_EQ(ProfileStore::getFloat(keys::sensivity), want) << stored;
    slider->setValue(2.0f);  // a drag stores at once
    EXPECT_FLOAT_EQ(ProfileStore::getFloat(keys::sensivity), 2.0f);
  }
}

TEST_F(MenuScene, SoundOffSilencesTheMenuSoundsAndOnRestoresThem) {
  load();
  auto volume = [&](const char* path) { return find(path)->getComponent<eng::AudioSource>()->volume; };
  click("/Menu_main/MainMenu/Settings");
  click("/Menu_main/Setting/RowSound/Sound");
  EXPECT_FALSE(PlayerPref::IsSoundOn);
  EXPECT_EQ(ProfileStore::getInt(keys::sound), 0);
  EXPECT_FLOAT_EQ(volume("/Sounds/Counting"), 0.0f);
  EXPECT_FLOAT_EQ(volume("/Sounds/Fire"), 0.0f);
  click("/Menu_main/Setting/RowSound/Sound");
  // Each source gets its own volume back, 1 for the counting and 0.1 for the shot. Setting every
  // source to 1 would fail the second check.
  EXPECT_FLOAT_EQ(volume("/Sounds/Counting"), 1.0f);
  EXPECT_FLOAT_EQ(volume("/Sounds/Fire"), 0.1f);
}

}  // namespace
}  // namespace menutest
