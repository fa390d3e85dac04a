// The accessibility and controls panel on the real menu scene.
#include "MenuSceneFixture.h"
#include "menu/MM_Access.h"
#include "platform/render/Input.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UISlider.h"
#include "profile/AccessOptions.h"
#include "player/KeyRemap.h"
#include "profile/ProfileKeys.h"

namespace menutest {
namespace {

using eng::ProfileStore;
const std::string kPanel = "/Menu_main/Setting/Access";

MM_Access& access() {
  return *eng::World::instance().findPath("/MM_Manager")->getComponent<MM_Access>();
}

// The buttons are compared with the action list as a whole, so a missing, extra or misplaced
// button fails.
TEST_F(MenuScene, ThePanelHasAButtonForEveryActionOfTheInputMap) {
  load();
  std::vector<std::string> shown;
  // Button names start with "Bind ", five characters, so "Bind Jump" leaves "Jump", the name the
  // input map uses.
  for (eng::Transform* ch : find(kPanel + "/Bindings")->transform().children())
    shown.push_back(ch->gameObject().name().substr(5));
  EXPECT_EQ(shown, KeyRemap::actions());
  EXPECT_EQ(label(kPanel + "/Bindings/Bind Jump/Label"), "JUMP   SPACE / PAD A");
  EXPECT_EQ(label(kPanel + "/Bindings/Bind Prone/Label"), "PRONE   Z");
}

// Each change is checked in the stored profile or in the system that uses it, with no reload in
// between, so a switch that only changed its picture would fail.
TEST_F(MenuScene, SwitchesAndTheScaleSliderStoreAndApplyAtOnce) {
  ProfileStore::setInt(keys::PainFlash, 0);  // a choice from an earlier run shows as it was
  load();
  EXPECT_FALSE(shown(kPanel));
  click("/Menu_main/MainMenu/Settings");
  ASSERT_TRUE(click("/Menu_main/Setting/OpenAccess"));
  EXPECT_TRUE(shown(kPanel));
  // A switch's Background is active while the option is off and hidden while it is on, so the
  // checks read the opposite way round from the option.
  EXPECT_TRUE(find(kPanel + "/RowPainFlash/PainFlash/Background")->activeSelf()) << "shown off";
  EXPECT_FALSE(AccessOptions::painFlash());
  ASSERT_TRUE(click(kPanel + "/RowToggleCrouch/ToggleCrouch"));
  EXPECT_EQ(ProfileStore::getInt(keys::ToggleCrouch), 1);
  EXPECT_TRUE(eng::TouchInput::isToggle("Crouch"));
  EXPECT_FALSE(find(kPanel + "/RowToggleCrouch/ToggleCrouch/Background")->activeSelf());
  // Setting the value on the slider itself must reach the profile through the slider's own change
  // handling.
  find(kPanel + "/RowHudScale/HudScale")->getComponent<eng::UISlider>()->setValue(1.4f);
  EXPECT_FLOAT_EQ(ProfileStore::getFloat(keys::HudScale), 1.4f);
  ASSERT_TRUE(click(kPanel + "/RowToggleCrouch/ToggleCrouch"));
  EXPECT_FALSE(eng::TouchInput::isToggle("Crouch"));
  // The pain flash goes back on and the scale back to 1, so the choices made here do not outlast
  // the test.
  ProfileStore::setInt(keys::PainFlash, 1);
  AccessOptions::setHudScale(1);
}

// One pass through the rebinding states: a refused key, an accepted key, a cancelled request, a
// reset, and a request cut short by leaving the panel. Jump's binding carries over from one step
// to the next.
TEST_F(MenuScene, ARebindTakesTheNextKeyAndARefusalSaysWhy) {
  load();
  click("/Menu_main/MainMenu/Settings");
  click("/Menu_main/Setting/OpenAccess");
  // The injected state is sampled by beginFrame, and the frame after it lets the panel see the
  // key. The release goes through the same steps, so the next press counts as a new one.
  auto press = [&](const char* key) {  // the devices are sampled here (no window in the fixture)
    eng::Input::injectKey(key, true);
    eng::Input::beginFrame();
    frame();
    eng::Input::injectKey(key, false);
    eng::Input::beginFrame();
    frame();
  };
  ASSERT_TRUE(click(kPanel + "/Bindings/Bind Jump"));
  EXPECT_EQ(access().listening(), "Jump");
  // C already belongs to Crouch. The refusal also ends the listening, so another try needs a new
  // click on the button.
  press("c");
  EXPECT_EQ(access().listening(), "");
  EXPECT_EQ(label(kPanel + "/Status"), "C is used by Crouch; JUMP keeps its control.");
  EXPECT_EQ(KeyRemap::control("Jump", KeyRemap::Slot::Key), "space");

  click(kPanel + "/Bindings/Bind Jump");
  press("k");
  EXPECT_EQ(KeyRemap::control("Jump", KeyRemap::Slot::Key), "k");
  // The new key is stored under the action's name. Until a rebind is accepted there is no such
  // entry, and the reset below removes it again.
  EXPECT_EQ(ProfileStore::getString("Key Binding Jump"), "k");
  EXPECT_EQ(label(kPanel + "/Bindings/Bind Jump/Label"), "JUMP   K / PAD A");

  click(kPanel + "/Bindings/Bind Reload");
  click(kPanel + "/Bindings/Bind Reload");  // a second click keeps it
  // Nothing is listening after the second click, so M must go unused and Reload stays on R.
  press("m");
  EXPECT_EQ(KeyRemap::control("Reload", KeyRemap::Slot::Key), "r");

  ASSERT_TRUE(click(kPanel + "/ResetBindings"));
  EXPECT_EQ(label(kPanel + "/Bindings/Bind Jump/Label"), "JUMP   SPACE / PAD A");
  // A reset deletes the stored entry instead of writing the default into it.
  EXPECT_FALSE(ProfileStore::hasKey("Key Binding Jump"));

  click(kPanel + "/Bindings/Bind Jump");
  backKey();  // leaving the settings closes the panel and stops listening
  run(1);
  EXPECT_EQ(status(), "Menu");
  EXPECT_FALSE(find(kPanel)->activeSelf());
  EXPECT_EQ(access().listening(), "");
}

}  // namespace
}  // namespace menutest
