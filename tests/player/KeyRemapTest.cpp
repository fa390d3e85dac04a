// Rebinding the input map: conflicts refused, bindings stored and back after a restart, reset.
#include "profile/ControlsProfileFixture.h"
#include "platform/core/RunReport.h"
#include "player/KeyRemap.h"
#include "profile/ProfileKeys.h"

namespace {

using eng::ProfileStore;

// bind returns an empty string on success and otherwise the reason. The cases cover a conflict in
// the key slot and in the pad slot, a control reserved for movement, an unknown control, and
// actions that may not be rebound.
TEST_F(ControlsProfile, ARefusedBindingNamesTheReasonAndChangesNothing) {
  KeyRemap::load();
  const struct {
    const char *action, *control, *why;
  } cases[] = {
      {"Jump", "c", "used by Crouch"},
      {"Jump", "w", "used by movement"},
      {"Reload", "escape", "used by Pause"},
      {"Jump", "mouse 0", "used by Fire"},
      {"Jump", "pad b", "used by Crouch"},
      {"Jump", "no such key", "\"no such key\" is not a key or button"},
      {"Cancel", "p", "\"Cancel\" cannot be rebound"},
      {"Fly", "p", "\"Fly\" cannot be rebound"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyRemap::bind(c.action, c.control), c.why) << c.action << " " << c.control;
  }
  // After all the refusals both slots still hold their defaults, and nothing was written to the
  // profile.
  EXPECT_EQ(KeyRemap::control("Jump", KeyRemap::Slot::Key), "space");
  EXPECT_EQ(KeyRemap::control("Jump", KeyRemap::Slot::Pad), "pad a");
  EXPECT_FALSE(ProfileStore::hasKey("Key Binding Jump"));
  EXPECT_TRUE(holds("c", "Crouch"));
}

TEST_F(ControlsProfile, BindingsOfEachKindApplyAtOnceAndSurviveARestart) {
  KeyRemap::load();
  // The order matters, since a control must be free when it is bound. Crouch moves to "k" first,
  // Jump can then take "c", and only then is "space" free for Crouch.
  EXPECT_EQ(KeyRemap::bind("Crouch", "k"), "");         // free the crouch key...
  EXPECT_EQ(KeyRemap::bind("Jump", "C"), "");           // ...for jump (names are case-blind)
  EXPECT_EQ(KeyRemap::bind("Crouch", "space"), "");     // swapped
  EXPECT_EQ(KeyRemap::bind("Fire", "mouse 2"), "");     // a mouse button
  EXPECT_EQ(KeyRemap::bind("Prone", "pad dpdown"), "");  // a pad control for an action that had none
  EXPECT_EQ(KeyRemap::bind("Jump", "c"), "") << "an action's own control is no conflict";
  // The same expectations run twice, right after binding and after a restart with a load, so the
  // stored bindings must rebuild the same map.
  auto check = [&](const char* when) {
    EXPECT_TRUE(holds("c", "Jump")) << when;
    EXPECT_FALSE(holds("space", "Jump")) << when;
    EXPECT_TRUE(holds("space", "Crouch")) << when;
    EXPECT_FALSE(holds("k", "Crouch")) << when;
    EXPECT_TRUE(holds("mouse 2", "Fire")) << when;
    EXPECT_TRUE(holds("pad dpdown", "Prone")) << when;
    EXPECT_TRUE(holds("pad a", "Jump")) << when << ": the other slot keeps its control";
  };
  check("at once");
  // Six calls were made, but only Crouch, Jump, Fire and Prone differ from their defaults; binding
  // an action twice counts once.
  EXPECT_EQ(std::get<int>(eng::RunReport::fields().at("controls.remapped")), 4);
  // Key and mouse bindings are stored under "Key Binding" plus the action, pad bindings under "Pad
  // Binding". The name is saved in lower case although "C" was passed.
  EXPECT_EQ(ProfileStore::getString("Key Binding Jump"), "c");
  EXPECT_EQ(ProfileStore::getString("Pad Binding Prone"), "pad dpdown");
  restart();
  // Before load runs, the new input layer knows nothing of the profile, which shows that the next
  // check depends on the stored values.
  EXPECT_FALSE(holds("c", "Jump")) << "a fresh input layer has the default map";
  KeyRemap::load();
  check("after a restart");

  // Resetting restores the live map and also erases the stored entries. If they stayed, the load
  // after the next restart would bring the old bindings back.
  KeyRemap::resetDefaults();
  EXPECT_TRUE(holds("space", "Jump"));
  EXPECT_TRUE(holds("c", "Crouch"));
  EXPECT_FALSE(ProfileStore::hasKey("Key Binding Jump"));
  restart();
  KeyRemap::load();
  EXPECT_TRUE(holds("space", "Jump"));
}

TEST_F(ControlsProfile, ABadStoredBindingIsDroppedAndTheDefaultStays) {
  // These go straight into the profile, past the checks in bind, so load has to validate each one
  // itself.
  ProfileStore::setString("Key Binding Jump", "no such key");
  ProfileStore::setString("Key Binding Reload", "pad x");  // a pad control in the key slot
  ProfileStore::setString("Key Binding Use", "c");         // Crouch keeps "c"
  ProfileStore::setString("Key Binding Prone", "m");       // fine
  KeyRemap::load();
  EXPECT_EQ(KeyRemap::control("Jump", KeyRemap::Slot::Key), "space");
  EXPECT_EQ(KeyRemap::control("Reload", KeyRemap::Slot::Key), "r");
  EXPECT_EQ(KeyRemap::control("Use", KeyRemap::Slot::Key), "f");
  EXPECT_EQ(KeyRemap::control("Prone", KeyRemap::Slot::Key), "m");
  // The rejected entries are also erased from the profile, so they are not met again at the next
  // start. Prone's valid entry is not among them.
  for (const char* k : {"Key Binding Jump", "Key Binding Reload", "Key Binding Use"})
    EXPECT_FALSE(ProfileStore::hasKey(k)) << k;
  // The stored "c" for Use clashes with Crouch's default, and the default wins.
  EXPECT_TRUE(holds("c", "Crouch"));
  EXPECT_FALSE(holds("c", "Use"));
}

}  // namespace
