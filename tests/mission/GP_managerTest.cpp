// The mission controller on the real mission scene: start, clock, kills and completion, game over,
// pause, rewards and statistics, health display, scope, ammunition, grenades and armour.
#include <cmath>

#include "MissionSceneFixture.h"
#include "mission/MissionUi.h"
#include "platform/core/Time.h"
#include "platform/host/Network.h"
#include "platform/store/ProfileStore.h"
#include "profile/ProfileKeys.h"

using eng::ProfileStore;

namespace missiontest {
namespace {

// Plays missions on the scene through the shared fixture: load() starts one, kill() and run() move
// it on, and the outcome is read back from HUD labels, PlayerPref and the saved profile. Profile
// values that the start of a mission reads must be stored before load(). Deadlines are checked in
// pairs, just before and just after they fall due. A pause or a result panel sets the time scale
// to 0, so a later run() adds no game time.
const char* kCompleted = "/Panels/Gamecompleted";
const char* kGameOver = "/Panels/GameOver";

TEST_F(MissionScene, StartResetsTheMissionAndFillsTheHud) {
  ProfileStore::setInt(keys::TotalDoller, 250);
  ProfileStore::setInt(keys::TotalGarnade, 3);
  // This count and the game-over flag below stand for leftovers of an earlier mission; the start
  // has to clear both, hence 0/15 and not 7/15.
  PlayerPref::KillEnemy = 7;
  PlayerPref::IsGameOver = true;
  load(12, 15);
  EXPECT_EQ(label("/HUD/Kills/TxtKill"), "0/15");
  EXPECT_EQ(label("/HUD/Cash/TxtCash"), "250");
  EXPECT_EQ(label("/HUD/Menu/GrenadeCount/TxtGarnade"), "03");
  EXPECT_EQ(label("/HUD/Menu/ArmorButton/TxtArmor"), "00");
  EXPECT_EQ(label("/HUD/TxtTime"), "0:00");
  EXPECT_FALSE(active("/HUD/Crosshair/crossHair1"));  // the player shows it once the intro is over
  EXPECT_EQ(ProfileStore::getInt(keys::TotalEnemyInMission(12)), 15);
  EXPECT_FALSE(PlayerPref::IsGameOver);
  EXPECT_EQ(PlayerPref::Fov, 15);
  EXPECT_EQ(PlayerPref::Health, 100);
  EXPECT_EQ(GP_manager::ins.get(), &gp());
}

TEST_F(MissionScene, ClockCountsUpInWholeSeconds) {
  load();
  // Rounding would show 1:00 here already; the clock cuts the fraction off.
  run(59.6f);
  EXPECT_EQ(label("/HUD/TxtTime"), "0:59");
  run(1.0f);
  EXPECT_EQ(label("/HUD/TxtTime"), "1:00");  // 60.6 s gone
}

TEST_F(MissionScene, CompletingKillShowsThePanelAfterTwoSecondsAndPaysOnce) {
  load(1, 10);
  run(1.0f);
  kill(9);
  EXPECT_FALSE(gp().completionScheduled());
  kill(1);
  // Mission 1 opens mission 2 at the completing kill itself, two seconds before the panel, so
  // leaving during the delay does not lose the unlock.
  EXPECT_EQ(ProfileStore::getInt(keys::Total_unlock_levels), 2);  // raised when the test passes
  run(1.0f);
  kill(1);  // a further kill inside the delay must not schedule a second ending
  // This makes 1.95 s since the completing kill, and the next run 2.05 s. The extra kill came at 1
  // s, so a delay restarted by it would end only at 3 s.
  run(0.95f);
  EXPECT_FALSE(active(kCompleted));
  run(0.1f);
  EXPECT_TRUE(active(kCompleted));
  EXPECT_FALSE(active("/HUD/Menu"));
  EXPECT_FALSE(active("/TouchControls/FPSMenu"));
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_EQ(label("/Panels/Gamecompleted/Window/Reward/TxtCash"), "+34");  // 11 kills x 2 + 12
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 34);
  // The copy held in PlayerPref has to follow the saved balance.
  EXPECT_EQ(PlayerPref::TotalDoller, 34);
  EXPECT_EQ(MissionRun::outcome(), "completed");
  EXPECT_TRUE(PlayerPref::IsGameOver);
  EXPECT_FALSE(label("/Panels/Gamecompleted/Window/Hint").empty());
  run(5.0f);  // time stands still: nothing else happens
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 34);
}

TEST_F(MissionScene, PauseDuringTheCompletionDelayPostponesThePanel) {
  load(1, 2);
  kill(2);
  run(1.0f);
  gp().Pause();
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_TRUE(PlayerPref::IsGamePause);
  run(5.0f);
  EXPECT_FALSE(active(kCompleted));
  gp().Resume();
  // Only game time counts towards the two seconds: 1.0 s before the pause and 0.9 s after it make
  // 1.9 s, and the last 0.2 s passes the mark. The 5 s spent paused add nothing.
  run(0.9f);
  EXPECT_FALSE(active(kCompleted));
  run(0.2f);
  EXPECT_TRUE(active(kCompleted));
}

TEST_F(MissionScene, PauseShowsTheRowForTheNetworkState) {
  load();
  for (bool online : {true, false}) {
    eng::Network::setOverride(online);
    gp().Pause();
    // Exactly one of the two rows may show. The second pass runs on the same panel, so it also
    // proves that the row shown before is hidden again.
    EXPECT_EQ(active("/Panels/Pause/Panel/BOTTOM"), online);
    EXPECT_EQ(active("/Panels/Pause/Panel/BOTTOM_withoutnet"), !online);
    EXPECT_FALSE(label("/Panels/Pause/Panel/Hint").empty());
    gp().Resume();
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FALSE(PlayerPref::IsGamePause);
  }
}

TEST_F(MissionScene, GameOverWithNoKillsPaysTwelveAndTimeoutReachesItOnce) {
  load();
  run(0.5f);
  gp().TimeoverAtCamera();  // kills the player too, whose death reports game over again
  EXPECT_TRUE(player().isDead());
  EXPECT_EQ(PlayerPref::Health, 0);
  run(1.1f);
  EXPECT_TRUE(active(kGameOver));
  EXPECT_EQ(label("/Panels/GameOver/Window/Reward/Cash"), "+12");
  EXPECT_EQ(label("/Panels/GameOver/Window/Quests/Quest"), "0");
  // No kills x 2 + 12 = 12. Game over is reported twice here, by the timeout and by the death it
  // causes; paying for both would give 24.
  EXPECT_EQ(ProfileStore::getInt(keys::TotalDoller), 12);
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  EXPECT_EQ(MissionRun::outcome(), "game_over");
  EXPECT_EQ(ProfileStore::getInt(keys::Total_unlock_levels), 0);  // a lost mission unlocks nothing
}

TEST_F(MissionScene, CountdownOfFourMinutesTurnsRedAndEndsOneSecondAfterZero) {
  load(6, 20, true);  // mission 6 has timed objectives: 4 minutes
  ASSERT_TRUE(PlayerPref::isExtraItemPick);
  EXPECT_EQ(label("/HUD/TxtTime"), "4:00");
  frame();
  EXPECT_EQ(label("/HUD/TxtTime"), "4:00");  // 239.98 s left: a countdown rounds up
  run(0.5f);
  EXPECT_EQ(label("/HUD/TxtTime"), "4:00");
  // 1.12 s gone in all leaves 238.88 s, which rounds up to 239, or 3:59.
  run(0.6f);
  EXPECT_EQ(label("/HUD/TxtTime"), "3:59");
  // Now 229.02 s are gone and 10.98 s are left, so the text is still white. The next run leaves
  // 9.93 s, and it has turned red.
  run(227.9f);
  EXPECT_EQ(MissionUi::textColor(find("/HUD/TxtTime")), eng::Color::white());
  run(1.05f);
  EXPECT_EQ(MissionUi::textColor(find("/HUD/TxtTime")), eng::Color::red());
  run(9.96f);  // 0:00 reached
  EXPECT_EQ(label("/HUD/TxtTime"), "0:00");
  EXPECT_FALSE(active(kGameOver));
  // Zero fell at 240 s and the clock now stands at 240.98 s. The panel is due at 241 s, which the
  // last 0.1 s passes.
  run(0.95f);
  EXPECT_FALSE(active(kGameOver));
  run(0.1f);
  EXPECT_TRUE(active(kGameOver));
}

TEST_F(MissionScene, ObjectivesGateCompletionAndTheTaskNoticeReturns) {
  load(8, 3);  // three objectives
  kill(3);
  EXPECT_FALSE(gp().completionScheduled());
  EXPECT_TRUE(active("/HUD/TargetTask"));  // reminder: the objectives are still open
  // The objectives are marked done directly in the counter. No further kill follows to trigger the
  // check, so the next line calls it by hand.
  PlayerPref::ExtraTask_achivement = 3;
  gp().CheckMissionCompleteCondition();
  EXPECT_TRUE(gp().completionScheduled());
}

TEST_F(MissionScene, HealthDisplayRoundsHalfToEvenAndTruncatesTheStoredValue) {
  load();
  // 39.5 separates the two conversions: the stored value is cut to 39, while the glow goes by the
  // rounded value, 40, and stays off. 39.4 rounds to 39, below 40, and glows. The fill follows the
  // stored value, 39 / 100 = 0.39. Input outside 0 to 100 is clamped: 150 gives 100, and -5 gives
  // 0.
  struct Case {
    float health;
    int stored;
    bool glow;
    float fill;
  } cases[] = {{39.5f, 39, false, 0.39f},  {39.4f, 39, true, 0.39f}, {40.0f, 40, false, 0.4f},
               {150.0f, 100, false, 1.0f}, {-5.0f, 0, true, 0.0f},   {100.0f, 100, false, 1.0f}};
  // All cases run on one controller in this order, so the glow has to go off again after it came
  // on, as from 39.4 to 40.
  for (const Case& c : cases) {
    gp().Health(c.health);
    EXPECT_EQ(PlayerPref::Health, c.stored) << c.health;
    EXPECT_EQ(active("/HUD/powerbar/bar_glow"), c.glow) << c.health;
    EXPECT_EQ(active("/HUD/powerbar/bar_simple"), !c.glow) << c.health;
    EXPECT_EQ(active("/HUD/healthanimation"), c.glow) << c.health;
    EXPECT_NEAR(MissionUi::fill(find("/HUD/powerbar/bar_simple")), c.fill, 1e-5) << c.health;
  }
}

TEST_F(MissionScene, KillStatisticsAndHitsByType) {
  // The per-mission figure is a best score: four kills leave the stored 5 alone, six replace it.
  // The figures over all missions and by weapon are running sums and grow with each kill.
  ProfileStore::setInt(keys::TotalEnemiesKillInMission(3), 5);
  load(3, 20);
  PlayerPref::CurrentWeaponName = "AK47";
  kill(4);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalEnemiesKillInMission(3)), 5);  // fewer than the best: unchanged
  kill(2);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalEnemiesKillInMission(3)), 6);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalEnemiesKillsInAllMissions), 6);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalEnemiesKillsByWeapon("AK47")), 6);
  // A head shot has a key of its own; another hit type is stored under a key made from its name.
  gp().SaveTotalHeadShoot("HeadShot");
  gp().SaveTotalHeadShoot("LegShot");
  EXPECT_EQ(ProfileStore::getInt(keys::TotalHeadShot), 1);
  EXPECT_EQ(ProfileStore::getInt(keys::Total("LegShot")), 1);
}

TEST_F(MissionScene, UnlockingIsNeverLowered) {
  // Passing mission n offers n + 1, and the higher number stays. Mission 2 offers 3 against 5 and
  // changes nothing, mission 5 raises 5 to 6, and mission 1 raises 0 to 2.
  struct Case {
    int mission, unlockedBefore, after;
  } cases[] = {{2, 5, 5}, {5, 5, 6}, {1, 0, 2}};
  for (const Case& c : cases) {
    ProfileStore::setInt(keys::Total_unlock_levels, c.unlockedBefore);
    PlayerPref::MissionNo = c.mission;
    load(c.mission, 1);
    gp().ratesusandlevelcompletesave();
    EXPECT_EQ(ProfileStore::getInt(keys::Total_unlock_levels), c.after) << c.mission;
  }
}

TEST_F(MissionScene, PlayTimeCountsOnceAfterCompletionAndHome) {
  load(1, 1);
  run(93.5f);
  kill(1);
  run(2.5f);
  ASSERT_TRUE(gp().completed());
  gp().Home();
  // 93.5 s of play and the two-second delay make 95.5 s. The last half second of the 2.5 s run
  // falls after the panel has stopped time.
  EXPECT_NEAR(ProfileStore::getFloat(keys::TotalTimePlayed), 95.5f, 0.05f);
  gp().Home();  // a second press before the menu has loaded
  EXPECT_NEAR(ProfileStore::getFloat(keys::TotalTimePlayed), 95.5f, 0.05f);
  frame();  // the menu scene loads at the end of the frame
  EXPECT_EQ(eng::World::instance().activeSceneName(), "menu");
  EXPECT_NEAR(ProfileStore::getFloat(keys::TotalTimePlayed), 95.5f, 0.05f);
}

TEST_F(MissionScene, NextMissionKeepsAHigherUnlockAndStartsTheNextMission) {
  ProfileStore::setInt(keys::Total_unlock_levels, 9);
  load(4, 15);
  gp().NextMission();
  // The selection is made at once; the next scene's briefing start clears IsComeFromMenu again.
  EXPECT_TRUE(PlayerPref::IsComeFromMenu);
  EXPECT_FALSE(PlayerPref::IsReplayGame);
  // The scene loads at the end of this frame; the second frame lets the new mission start before
  // it is examined.
  frame();
  frame();
  EXPECT_EQ(PlayerPref::MissionNo, 5);
  EXPECT_EQ(PlayerPref::LevelNo, 5);
  // Mission 4 would offer only 5, so the stored 9 stays.
  EXPECT_EQ(ProfileStore::getInt(keys::Total_unlock_levels), 9);
  ASSERT_NE(GP_manager::ins.get(), nullptr);
  EXPECT_EQ(reported("mission"), "5");
}

TEST_F(MissionScene, ArmourNeedsOneAndCannotBeWornTwice) {
  load();
  gp().usearmor();  // none left
  EXPECT_FALSE(PlayerPref::IsPickArmor);
  EXPECT_FALSE(active("/HUD/Menu/ArmorButton/GlowArmor"));
  ProfileStore::setInt(keys::TotalArmor, 2);
  gp().usearmor();
  EXPECT_TRUE(PlayerPref::IsPickArmor);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalArmor), 1);
  EXPECT_EQ(label("/HUD/Menu/ArmorButton/TxtArmor"), "01");
  EXPECT_TRUE(active("/HUD/Menu/ArmorButton/GlowArmor"));
  EXPECT_FLOAT_EQ(MissionUi::fill(find("/HUD/Menu/ArmorButton/ImgArmor")), 1.0f);
  gp().usearmor();  // worn already
  EXPECT_EQ(ProfileStore::getInt(keys::TotalArmor), 1);
  // Wearing the armour does not start it; the first hit does, and that hit already costs no
  // health.
  player().ApplyDamageAmount(50);  // absorbed
  EXPECT_TRUE(PlayerPref::IsStartArmor);
  EXPECT_EQ(PlayerPref::Health, 100);
  // No time runs in this test, so the end of the protection is called directly.
  gp().armorend();
  EXPECT_FALSE(PlayerPref::IsPickArmor);
  EXPECT_FALSE(PlayerPref::IsStartArmor);
  EXPECT_FALSE(active("/HUD/Menu/ArmorButton/ArmorAds"));  // one left: no offer
}

TEST_F(MissionScene, ArmourProtectsForItsLevelsTimeThenEnds) {
  installPlayModules();
  const struct {
    int level;
    float seconds;
  } cases[] = {{1, 10}, {4, 20}};
  for (const auto& c : cases) {
    // Level and stock are written before load() in each pass, since the first pass has used up its
    // armour.
    ProfileStore::setInt(keys::upgradearmor, c.level);
    ProfileStore::setInt(keys::TotalArmor, 1);
    load();
    gp().usearmor();
    player().ApplyDamageAmount(50);  // the first hit starts the protection
    // Counted from the hit, not from putting the armour on. The two runs bracket the end: 9.75 s
    // and 10.25 s at level 1, 19.75 s and 20.25 s at level 4.
    run(c.seconds - 0.25f);
    EXPECT_TRUE(PlayerPref::IsPickArmor) << "level " << c.level;
    EXPECT_LT(MissionUi::fill(find("/HUD/Menu/ArmorButton/ImgArmor")), 0.1f);
    run(0.5f);
    EXPECT_FALSE(PlayerPref::IsPickArmor) << "level " << c.level;
    EXPECT_TRUE(active("/HUD/Menu/ArmorButton/ArmorAds"));  // none left: the offer shows
  }
}

TEST_F(MissionScene, LastGrenadeShowsZeroAndStaysAtZero) {
  ProfileStore::setInt(keys::TotalGarnade, 1);
  load();
  gp().usegarnade();
  // Plain "0" here, although the start of a mission pads the count to two digits, as in "03".
  EXPECT_EQ(label("/HUD/Menu/GrenadeCount/TxtGarnade"), "0");
  EXPECT_EQ(ProfileStore::getInt(keys::TotalGarnade), 0);
  // Throwing with none left must not take either count to -1.
  gp().usegarnade();
  EXPECT_EQ(PlayerPref::TotalGrenade, 0);
  EXPECT_EQ(ProfileStore::getInt(keys::TotalGarnade), 0);
}

TEST_F(MissionScene, AmmoCounterRedrawsOnlyWhenTheMagazineChanges) {
  load();
  weapon().bulletsLeft = 10;
  weapon().ammo = 30;
  frame();
  EXPECT_EQ(label("/HUD/Ammo/TxtAmmo"), "10/30");
  weapon().ammo = 36;  // reserve picked up, no shot
  frame();
  EXPECT_EQ(label("/HUD/Ammo/TxtAmmo"), "10/30");
  weapon().bulletsLeft = 9;
  frame();
  // The redraw takes both numbers afresh, so the reserve picked up earlier appears only now.
  EXPECT_EQ(label("/HUD/Ammo/TxtAmmo"), "9/36");
  // The next mission after one shot of a five-round magazine: the count left over is 4, one below
  // the new full magazine; the counter is drawn all the same.
  PlayerPref::BulletLeft = 4;
  load();
  EXPECT_EQ(label("/HUD/Ammo/TxtAmmo"), "5/25");
}

TEST_F(MissionScene, ScopeViewHidesControlsAndMovesTheWeaponAfterAQuarterSecond) {
  load();
  eng::Object* weapon = PlayerPref::CurrentGun.get();
  ASSERT_NE(weapon, nullptr);
  ASSERT_GT(weapon->transform().childCount(), 0u);
  // A child of the weapon is watched too, because the layer change has to reach its parts and not
  // just the root object.
  eng::Object& part = weapon->transform().child(0).gameObject();
  gp().Zoom_in1();
  EXPECT_TRUE(PlayerPref::IsZoom);
  EXPECT_EQ(PlayerPref::Fov, 25);
  for (const char* c : {"/HUD/Menu/MainMenu", "/TouchControls/FPSMenu/Jump", "/TouchControls/FPSMenu/garnade",
                        "/TouchControls/FPSMenu/Gun", "/TouchControls/FPSMenu/MoveInput"})
    EXPECT_FALSE(active(c)) << c;
  EXPECT_FALSE(MissionUi::imageEnabled(find("/HUD/Crosshair/crossCentre")));
  // 0.2 s and then 0.3 s bracket the quarter second; until it has passed the weapon stays on layer
  // 8.
  run(0.2f);
  EXPECT_EQ(weapon->layer(), 8);
  run(0.1f);
  EXPECT_EQ(weapon->layer(), 22);
  EXPECT_EQ(part.layer(), 22);
  EXPECT_TRUE(active("/HUD/Zoomimage"));
  MissionUi::setSliderValue(find("/HUD/Zoomimage/ZoomSlider"), 12.7f);
  EXPECT_EQ(PlayerPref::Fov, 13);  // whole-number slider
  gp().Zoom_out();
  EXPECT_FALSE(active("/HUD/Zoomimage"));
  EXPECT_TRUE(active("/TouchControls/FPSMenu/Gun"));
  EXPECT_FLOAT_EQ(gp().GPZoom.WeaponCamera->fieldOfView, 90.0f);
  // The controls and the camera's field of view come back at once, but the weapon leaves layer 22
  // only on the next frame.
  EXPECT_EQ(weapon->layer(), 22);
  frame();
  EXPECT_EQ(weapon->layer(), 8);
}

}  // namespace
}  // namespace missiontest
