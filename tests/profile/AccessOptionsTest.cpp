// The accessibility options: stored, back after a restart, applied to the input layer; bad stored
// values mended.
#include "ControlsProfileFixture.h"
#include "profile/AccessOptions.h"
#include "profile/ProfileKeys.h"

namespace {

using eng::ProfileStore;

// Flipping each flag away from its default makes a lost write visible: after the restart it would
// read as the default again.
TEST_F(ControlsProfile, EveryOptionIsStoredUnderItsOwnKeyAndSurvivesARestart) {
  const struct {
    AccessOptions::Flag flag;
    const char* key;
    bool byDefault;
  } flags[] = {
      {AccessOptions::ToggleAim, "Toggle Aim", false},     {AccessOptions::ToggleCrouch, "Toggle Crouch", false},
      {AccessOptions::ToggleSprint, "Toggle Sprint", false}, {AccessOptions::CameraShake, "Camera Shake", true},
      {AccessOptions::PainFlash, "Pain Flash", true},       {AccessOptions::ColourBlind, "Colour Blind Palette", false},
      {AccessOptions::Captions, "Captions", false},
  };
  AccessOptions::load();
  for (const auto& f : flags) {
    EXPECT_EQ(AccessOptions::flag(f.flag), f.byDefault) << f.key;
    AccessOptions::setFlag(f.flag, !f.byDefault);
    // The fallback of -1 tells a missing key from a stored 0, which a flag on by default gets
    // here.
    EXPECT_EQ(ProfileStore::getInt(f.key, -1), f.byDefault ? 0 : 1) << f.key;
  }
  AccessOptions::setHudScale(1.25f);
  restart();
  AccessOptions::load();
  for (const auto& f : flags) EXPECT_EQ(AccessOptions::flag(f.flag), !f.byDefault) << f.key << " after a restart";
  EXPECT_FLOAT_EQ(AccessOptions::hudScale(), 1.25f);
  // restart() has put the input layer back to its defaults, so these latches must come from load()
  // reading the stored flags.
  EXPECT_TRUE(eng::TouchInput::isToggle("Zoom"));
  EXPECT_TRUE(eng::TouchInput::isToggle("Crouch"));
  EXPECT_TRUE(eng::TouchInput::isToggle("Sprint"));
  // TearDown resets the store and the input layer but not the option values, so the test puts the
  // defaults back itself.
  for (const auto& f : flags) AccessOptions::setFlag(f.flag, f.byDefault);
  EXPECT_FALSE(eng::TouchInput::isToggle("Crouch"));
}

TEST_F(ControlsProfile, ToggleToAimLatchesTheAimButtonOfTheMouse) {
  AccessOptions::load();
  AccessOptions::setFlag(AccessOptions::ToggleAim, true);
  // holds() returns the state of the pressed frame, then samples a released one, so the mouse
  // button is already up when the next frame is read.
  EXPECT_TRUE(holds("mouse 1", "Zoom"));
  eng::Input::beginFrame();
  eng::TouchInput::sample();
  EXPECT_TRUE(eng::TouchInput::button("Zoom")) << "still aiming after the button is let go";
  EXPECT_FALSE(holds("mouse 1", "Zoom")) << "the next press ends it";
  AccessOptions::setFlag(AccessOptions::ToggleAim, false);
}

TEST_F(ControlsProfile, StoredOptionsOutOfRangeAreMendedAndStoredBack) {
  // 9 comes down to the upper bound 1.5, 0.1 goes up to the lower bound 0.75, and 1.1 lies between
  // them and stays.
  const struct {
    float stored, loaded;
  } scales[] = {{9, 1.5f}, {0.1f, 0.75f}, {1.1f, 1.1f}};  // (the store itself refuses non-finite values)
  for (const auto& s : scales) {
    ProfileStore::setFloat(keys::HudScale, s.stored);
    ProfileStore::setInt(keys::CameraShake, 7);
    AccessOptions::load();
    EXPECT_FLOAT_EQ(AccessOptions::hudScale(), s.loaded) << s.stored;
    EXPECT_FLOAT_EQ(ProfileStore::getFloat(keys::HudScale), s.loaded) << s.stored;
    EXPECT_TRUE(AccessOptions::cameraShake());
    EXPECT_EQ(ProfileStore::getInt(keys::CameraShake), 1);
  }
  // The setter keeps the same upper bound as load().
  AccessOptions::setHudScale(3);
  EXPECT_FLOAT_EQ(AccessOptions::hudScale(), 1.5f);
}

}  // namespace
