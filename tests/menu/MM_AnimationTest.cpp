// Panel navigation and the back key on the real menu scene.
#include "MenuSceneFixture.h"
#include "menu/MM_Animation.h"
#include "platform/core/World.h"

namespace menutest {
namespace {

// Visits the panels one after another in a single scene, so a panel that fails to close or to
// restore the status also upsets the next step.
TEST_F(MenuScene, TheBackKeyReturnsToTheMainPanelAndThereAsksBeforeLeaving) {
  load();
  // Button, status and panel names differ: "Statistics" opens the Score panel, "Offers" opens
  // Store, and the status for the settings is "setting" in lower case.
  const struct {
    const char* button;
    const char* status;
    const char* panel;
  } panels[] = {{"Play", "Levelselection", "LevelSelection"},
                {"Weapons", "Shop", "Shop"},
                {"Quests", "Quest", "Quest"},
                {"Offers", "Store", "Store"},
                {"Statistics", "Score", "Score"},
                {"Settings", "setting", "Setting"}};
  for (const auto& p : panels) {
    ASSERT_TRUE(click(std::string("/Menu_main/MainMenu/") + p.button)) << p.button;
    // Half a second of frames lets the panel change finish before visibility is checked.
    run(0.5f);
    EXPECT_EQ(status(), p.status);
    EXPECT_TRUE(shown(std::string("/Menu_main/") + p.panel));
    EXPECT_FALSE(shown("/Menu_main/MainMenu"));
    backKey();
    run(0.5f);
    EXPECT_EQ(status(), "Menu") << p.button;
    EXPECT_FALSE(shown(std::string("/Menu_main/") + p.panel)) << p.button;
    EXPECT_TRUE(shown("/Menu_main/MainMenu"));
  }
  EXPECT_FALSE(shown("/GunStage/StoreCamera"));  // the armory's model view went with it
  // On the main panel the back key only opens the question. The quit request appears after Yes,
  // and No must leave the menu running.
  backKey();
  EXPECT_TRUE(shown("/Menu_main/Exit_window"));
  EXPECT_FALSE(eng::World::instance().quitRequested());
  click("/Menu_main/Exit_window/Panel/No");
  EXPECT_FALSE(shown("/Menu_main/Exit_window"));
  backKey();
  click("/Menu_main/Exit_window/Panel/Yes");
  EXPECT_TRUE(eng::World::instance().quitRequested());
  // The request is held by the world, which is reached as a single instance, so it is cleared
  // before anything else runs.
  eng::World::instance().clearQuit();
}

// The first back key closes the not-enough-money window and keeps the status at "Shop". Only the
// second one leaves the armory.
TEST_F(MenuScene, TheBackKeyClosesAnArmoryDialogBeforeLeavingTheArmory) {
  load();
  click("/Menu_main/MainMenu/Weapons");
  run(0.5f);
  click(shop("Gun2"));
  click(shop("BtnGuns/Buy"));  // no cash: the not-enough-money window
  ASSERT_TRUE(shown(shop("LOfMondy")));
  backKey();
  EXPECT_FALSE(shown(shop("LOfMondy")));
  EXPECT_EQ(status(), "Shop");
  backKey();
  EXPECT_EQ(status(), "Menu");
}

// ShopToStore shows the store but leaves the status at "Menu". The back key goes by the status, so
// it asks about leaving while the store stays visible behind the question.
TEST_F(MenuScene, TheOffersReachedFromTheArmoryKeepTheMainStatus) {
  load();
  click("/Menu_main/MainMenu/Weapons");
  run(0.5f);
  MM_Animation::find()->ShopToStore();
  run(0.5f);
  EXPECT_EQ(status(), "Menu");
  backKey();
  EXPECT_TRUE(shown("/Menu_main/Exit_window"));
  EXPECT_TRUE(shown("/Menu_main/Store"));
}

}  // namespace
}  // namespace menutest
