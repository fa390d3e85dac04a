// The host bridge on the real mission scene: the reward table, the pending request, scene loads and
// the revive.
#include <gtest/gtest.h>

#include "host/HostSceneFixture.h"
#include "mission/MissionUi.h"
#include "platform/core/Time.h"
#include "platform/store/ProfileStore.h"
#include "profile/ProfileKeys.h"

using eng::ProfileStore;

namespace hosttest {
namespace {

TEST_F(HostScene, BalanceVideosPayTheirRewardShowItAndRefreshTheHud) {
  struct Case {
    void (Wachteep::*button)();
    int cash, medals, grenades, armours;
    const char* text;
    const char* icon;
  } cases[] = {
      {&Wachteep::Wactchree, 0, 3, 0, 0, "medal + 3", "medal"},
      {&Wachteep::Wactchree1, 20, 0, 0, 0, "cash + 20", "cash"},
      {&Wachteep::Wactchree2, 0, 0, 1, 0, "Grenade + 1", "grenade"},
      {&Wachteep::Wactchree3, 0, 0, 0, 1, "Body armor + 1", "armor"},
      {&Wachteep::Wactchree4, 30, 0, 0, 0, "cash + 30", "cash"},
      {&Wachteep::Wactchree7, 30, 30, 0, 0, "cash + 30\xEF\xBC\x8Cmedal + 30", "cash"},
  };
  ProfileStore::setInt(keys::TotalDoller, 100);
  ProfileStore::setInt(keys::TotalMedal, 10);
  ProfileStore::setInt(keys::TotalGarnade, 5);
  load();
  int cash = 100, medals = 10, grenades = 5, armours = 0;
  for (const Case& c : cases) {
    press(c.button);
    frame();  // the answer arrives
    cash += c.cash, medals += c.medals, grenades += c.grenades, armours += c.armours;
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), cash);
    EXPECT_EQ(PlayerPref::TotalMedal, medals);
    EXPECT_EQ(ProfileStore::getInt(keys::TotalGarnade), grenades);
    EXPECT_EQ(ProfileStore::getInt(keys::TotalArmor), armours);
    EXPECT_EQ(label("/HUD/Cash/TxtCash"), std::to_string(cash));
    EXPECT_EQ(label("/HUD/Medal/TxtMedal"), std::to_string(medals));
    EXPECT_EQ(label("/HUD/Menu/GrenadeCount/TxtGarnade"), (grenades < 10 ? "0" : "") + std::to_string(grenades));
    EXPECT_EQ(label("/Offers/RewardAds/RewardText"), c.text);
    for (const char* icon : {"grenade", "armor", "medal", "cash"})
      EXPECT_EQ(active(std::string("/Offers/RewardAds/") + icon), std::string(icon) == c.icon) << icon;
    EXPECT_TRUE(active("/Offers/RewardBackdrop"));
  }
  EXPECT_EQ(eng::Host::calls().size(), std::size(cases));
  EXPECT_EQ(eng::Host::calls().front(), "ShowVideoAD 1");
}

TEST_F(HostScene, OnlyTheVideoWaitingForItsAnswerPaysAndOnlyOnce) {
  hostAnswers(eng::TestHost::Mode::Never);
  load();
  for (const char* stray : {"2", "", "10", "02", " 2", "x"}) answer(stray);  // nothing asked for yet
  EXPECT_EQ(PlayerPref::TotalDoller, 0);
  press(&Wachteep::Wactchree1);  // video 2
  EXPECT_EQ(Android_Kiln_Ads::pendingVideo(), 2);
  answer("5");  // another video's id
  EXPECT_EQ(PlayerPref::TotalDoller, 0);
  answer("2");
  answer("2");  // a repeated answer
  EXPECT_EQ(PlayerPref::TotalDoller, 20);
  EXPECT_FALSE(Android_Kiln_Ads::pendingVideo().has_value());

  hostAnswers(eng::TestHost::Mode::Twice);
  press(&Wachteep::Wactchree4);  // video 5, answered twice
  frame();
  EXPECT_EQ(PlayerPref::TotalDoller, 50);
}

TEST_F(HostScene, TheBridgeOutlivesAReplayAndItsRequestPaysInTheNextScene) {
  hostAnswers(eng::TestHost::Mode::AfterSceneChange);
  load();
  Android_Kiln_Ads* bridge = Android_Kiln_Ads::m_Android_Kiln_Ads.get();
  ASSERT_NE(bridge, nullptr);
  press(&Wachteep::Wactchree1);
  gp().Replay();
  frame();  // the scene is rebuilt at the end of this frame
  frame();  // its own bridge hands over the new windows and goes
  frame();
  EXPECT_EQ(Android_Kiln_Ads::m_Android_Kiln_Ads.get(), bridge);
  EXPECT_EQ(eng::World::instance().findObjectsOfType<Android_Kiln_Ads>().size(), 1u);
  EXPECT_EQ(PlayerPref::TotalDoller, 20);
  EXPECT_TRUE(active("/Offers/RewardAds"));  // the window of the new scene
  EXPECT_EQ(label("/HUD/Cash/TxtCash"), "20");
}

TEST_F(HostScene, MissionVideosWithoutTheMissionChangeNothing) {
  // A bridge alone, as in the menu: no "GP_Manager", no player, no revive offer.
  eng::World::instance().createEmpty("AndroidBridge")->addComponent<Android_Kiln_Ads>();
  frame();
  for (int id : {6, 7, 9}) {
    Android_Kiln_Ads::ShiPin_Id = id;
    Android_Kiln_Ads::m_Android_Kiln_Ads->ShiPinShow();
    frame();
    EXPECT_FALSE(Android_Kiln_Ads::pendingVideo().has_value()) << id;  // answered, nothing to do
  }
  EXPECT_EQ(PlayerPref::TotalDoller, 0);
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(eng::Host::calls(), (std::vector<std::string>{"ShowVideoAD 6", "ShowVideoAD 7", "ShowVideoAD 9"}));
}

TEST_F(HostScene, ReviveRestoresPlayOnlyWhileTheOfferShowsAndTheMissionPaysOnce) {
  installPlayModules();
  load(1, 10);
  press(&Wachteep::Wactchree8);  // alive: no offer, nobody revived
  EXPECT_FALSE(PlayerPref::IsGameOver);
  player().Die();
  run(1.1f);
  ASSERT_TRUE(gp().gameOverShown());
  ASSERT_TRUE(active("/Panels/GameOver/Window/ReviveOffer"));
  EXPECT_EQ(PlayerPref::TotalDoller, 12);
  EXPECT_EQ(eng::Time::timeScale(), 0);
  float clock = GP_manager::timer;

  press(&Wachteep::Wactchree8);
  frame();
  EXPECT_FALSE(gp().gameOverShown());
  EXPECT_FALSE(PlayerPref::IsGameOver);
  EXPECT_FALSE(active("/Panels/GameOver"));
  EXPECT_TRUE(active("/HUD/Menu"));
  EXPECT_TRUE(active("/TouchControls/FPSMenu"));
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(player().hitPoints, 100);
  EXPECT_EQ(PlayerPref::Health, 100);
  EXPECT_EQ(reported("outcome"), "running");
  run(1.0f);
  EXPECT_GT(GP_manager::timer, clock + 0.9f);

  answer("9");  // a late repeat revives nobody
  kill(10);
  run(2.1f);
  EXPECT_TRUE(gp().completed());
  EXPECT_EQ(PlayerPref::TotalDoller, 12);  // the game over already paid this mission
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 12);

  // A second death offers the revive again.
  gp().Replay();
  run(0.2f);
  player().Die();
  run(1.1f);
  EXPECT_TRUE(active("/Panels/GameOver/Window/ReviveOffer"));
}

}  // namespace
}  // namespace hosttest
