// The typed briefing, the intro fly-over with its skip button, the run-wide intro skip and the fade
// overlay.
#include <string>

#include "MissionSceneFixture.h"
#include "mission/AllMissionInfo.h"
#include "mission/FlythroughCameraController.h"
#include "mission/GameLayers.h"
#include "mission/LevelZombieInfo.h"
#include "mission/LoadSceneButton.h"
#include "mission/LoadingScreen.h"
#include "mission/MissionUi.h"
#include "mission/Typewriter.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIModule.h"
#include "platform/ui/UIText.h"

namespace missiontest {
namespace {

// Follows a mission from its entry to the moment play begins and checks what is shown, hidden or
// running at each step: the typed briefing, the fly-over, then the waves and the HUD. The fixture
// resets the static intro-skip flag and the touch canvas around each test. enter() selects the
// mission before it loads the scene, so a test that wants the skip sets skipIntro first.
// runUntil() advances to an event, and the timed checks after it count from there.
class IntroScene : public MissionScene {
 protected:
  void SetUp() override {
    MissionScene::SetUp();
    LevelZombieInfo::skipIntro = false;
    installPlayModules();
    eng::TouchInput::setCanvasVisible(true);
  }
  void TearDown() override {
    LevelZombieInfo::skipIntro = false;
    eng::TouchInput::setCanvasVisible(true);
    MissionScene::TearDown();
  }
  // A failed ASSERT in here leaves only this helper; the calling test still runs on. The frame
  // after the load lets the scene's components start before anything is checked.
  void enter(int mission = 1) {
    ASSERT_TRUE(AllMissionInfo::selectMissionFromFile(mission));
    ASSERT_TRUE(eng::World::instance().loadSceneNow(1));
    frame();
  }
  LevelZombieInfo& level() { return *find("/GP_Manager")->getComponent<LevelZombieInfo>(); }
  bool hudShown() { return find("/HUD")->getComponent<eng::Canvas>()->enabled(); }
  // False as long as the mission content is not built. Once it is, the content must have a child
  // named Zombies, whose own active flag decides.
  bool wavesOn() {
    return level().ObLevel && level().ObLevel->transform().find("Zombies")->gameObject().activeSelf();
  }
  // Runs frames until `done` holds (at most `limit` seconds); returns the game time it took.
  template <class F>
  float runUntil(F done, float limit) {
    float t0 = eng::Time::time();
    // The limit becomes a number of frames, so the loop ends even when game time stands still.
    // Running out is not reported: the caller's next checks have to notice it.
    for (int i = 0; i < static_cast<int>(limit / kDt) && !done(); ++i) frame();
    return eng::Time::time() - t0;
  }
};

TEST_F(IntroScene, AFiftyCharacterLineTakesAboutOneSecond) {
  eng::Object* line = eng::World::instance().createEmpty("Line");
  auto* text = line->addComponent<eng::UIText>();
  auto* tw = line->addComponent<Typewriter>();
  tw->MissionDetailsTextField = line;
  tw->textToWrite = std::string(50, 'x');
  tw->doStart = true;
  ASSERT_FLOAT_EQ(tw->letterDelay, 0.02f);
  frame();  // starts: the first letter at once
  EXPECT_EQ(text->text.size(), 1u);
  float t = runUntil([&] { return text->text.size() == 50; }, 3);
  EXPECT_NEAR(t, 0.98f, 0.03f);  // 49 more letters, 0.02 s apart, whatever the frame rate
  EXPECT_EQ(text->text, std::string(50, 'x'));
  run(1.1f);
  EXPECT_EQ(tw->detailsTypingIndex, 1);

  // doSkip stops the typing where it is.
  tw->textToWrite = std::string(50, 'y');
  tw->StartTyping();
  // At one letter per 0.02 s this types roughly ten of the fifty letters, so the stop falls in
  // mid-line.
  run(0.2f);
  tw->doSkip = true;
  // Taken with no frame between it and doSkip, so even one more letter would show up as a
  // difference after the next second.
  size_t typed = text->text.size();
  run(1.0f);
  EXPECT_EQ(text->text.size(), typed);
  EXPECT_LT(typed, 50u);
}

TEST_F(IntroScene, TheBriefingTypesItsLinesInTurnAndEndsOneSecondAfterTheLast) {
  enter(1);
  // The expected texts come from the scene's own catalogue, so rewording a mission does not break
  // the test.
  auto* cat = find("/AllMissionInfo")->getComponent<AllMissionInfo>();
  const std::string base = "/Briefing/other_level_info/Dossier/";
  EXPECT_TRUE(active("/Briefing/other_level_info"));
  EXPECT_FALSE(hudShown());
  EXPECT_FALSE(level().FlyCamera->activeSelf());
  auto full = [&](const std::string& l) { return label(base + l); };
  // The location is the last line to be typed. Waiting for its full text and then finding the
  // other three complete shows that the lines come in turn.
  runUntil([&] { return full("LineLocation") == "Location: " + cat->location(1); }, 10);
  EXPECT_EQ(full("LineInitialize"), "Loading task scene...");
  EXPECT_EQ(full("LineName"), "Task: " + cat->name(1));
  EXPECT_EQ(full("LineDate"), "Date: " + cat->date(1));
  eng::Object* last = find(base + "LineLocation");
  ASSERT_NE(last, nullptr);
  auto* sound = find("/Briefing/other_level_info")->getComponent<eng::AudioSource>();
  EXPECT_FALSE(sound->isPlaying());  // the typing sound stops with the line

  // Together with the 0.1 s run below this brackets the one-second hold: at 0.95 s the dossier is
  // still there, at 1.05 s it is gone.
  run(0.95f);
  EXPECT_NE(find("/Briefing/other_level_info"), nullptr);
  EXPECT_FALSE(active("/Briefing/SkipButton"));
  run(0.1f);
  EXPECT_EQ(find("/Briefing/other_level_info"), nullptr);  // removed
  EXPECT_TRUE(active("/Briefing/SkipButton"));
  EXPECT_TRUE(level().FlyCamera->activeSelf());
  EXPECT_TRUE(level().Otherobject->activeSelf());
  EXPECT_EQ(reported("hud.notice_task"), "true");
  EXPECT_FALSE(PlayerPref::IsReplayGame);
  EXPECT_FALSE(hudShown());  // the fly-over plays first
}

TEST_F(IntroScene, TheFlyoverGlidesAlongItsPathAndHandsTheViewOver) {
  enter(1);
  // The pointer is tested first because the rig exists only between the building of the content
  // and the end of the flight.
  runUntil([&] { return level().FlyCamera && level().FlyCamera->activeSelf(); }, 10);
  // cam and fly are plain pointers into the rig, which is destroyed when the flight is over. Use
  // neither after the final wait; the closing checks ask level().FlyCamera instead.
  eng::Object* cam = level().FlyCamera.get();
  auto* fly = cam->getComponent<FlythroughCameraController>();
  auto* playerCam = find("/FPS Camera/Main Camera")->getComponent<eng::Camera>();
  frame();
  EXPECT_FLOAT_EQ(playerCam->farClip, 5);  // the player's camera shows almost nothing
  EXPECT_FALSE(eng::TouchInput::canvasVisible());
  // The flight ends behind the player's eyes: it must not draw the weapon model hanging there.
  EXPECT_FALSE(cam->getComponent<eng::Camera>()->drawsLayer(layers::Weapon));
  EXPECT_TRUE(cam->getComponent<eng::Camera>()->drawsLayer(layers::Characters));
  EXPECT_NEAR(glm::distance(cam->transform().position(), eng::Vec3(fly->movePath.front())), 0, 0.01f);
  run(0.6f);
  EXPECT_FLOAT_EQ(fly->percentage, 0);  // the 0.7 s hold
  // One frame, 0.6 s and 5.1 s make about 5.72 s. Less the 0.7 s hold, that is 5 s into a flight
  // of about 10 s, where the easing passes 0.5.
  run(5.1f);
  EXPECT_NEAR(fly->percentage, 0.5f, 0.05f);  // half-way by time, eased in and out
  EXPECT_NEAR(glm::distance(cam->transform().position(), fly->cameraPoint()), 0, 0.01f);
  // Both vectors have unit length, so a dot product above 0.999 means the camera points within
  // about 2.6 degrees of the look point.
  EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(fly->lookPoint() - fly->cameraPoint())),
            0.999f);
  run(5.0f);
  EXPECT_FLOAT_EQ(fly->percentage, 1);
  EXPECT_FALSE(wavesOn());  // 1.5 s on the last point first
  // The end is due at about 0.7 + 10 + 1.5 = 12.2 s. This run stops at 12.12 s, the next one at
  // 12.32 s.
  run(1.4f);
  EXPECT_FALSE(wavesOn());
  run(0.2f);
  EXPECT_TRUE(wavesOn());
  EXPECT_FALSE(level().FlyCamera);  // the rig is gone
  EXPECT_FLOAT_EQ(playerCam->farClip, 500);
  EXPECT_TRUE(hudShown());
  EXPECT_TRUE(eng::TouchInput::canvasVisible());
  EXPECT_FALSE(active("/Briefing/SkipButton"));
  EXPECT_FALSE(PlayerPref::isSkipCamera);
}

TEST_F(IntroScene, SkippingTheFlyoverStartsTheWavesAndShowsTheInterfaceAtOnce) {
  enter(1);
  runUntil([&] { return active("/Briefing/SkipButton"); }, 10);
  run(2.0f);  // mid-flight
  auto* groans =
      level().Otherobject->transform().find("Groans")->gameObject().getComponent<eng::AudioSource>();
  // The volume must be above zero before the click, or the zero expected afterwards would prove
  // nothing.
  ASSERT_GT(groans->volume, 0);
  ASSERT_FALSE(wavesOn());
  ASSERT_TRUE(find("/Briefing/SkipButton/Button")->getComponent<eng::UIButton>()->click());
  // No frame has run since the click, so the button's handler itself has to start the waves and
  // give back the HUD, the controls and the view.
  EXPECT_TRUE(wavesOn());
  EXPECT_TRUE(hudShown());
  EXPECT_TRUE(eng::TouchInput::canvasVisible());
  EXPECT_TRUE(PlayerPref::isSkipCamera);
  EXPECT_FLOAT_EQ(groans->volume, 0);
  EXPECT_FLOAT_EQ(find("/FPS Camera/Main Camera")->getComponent<eng::Camera>()->farClip, 500);
  frame();
  EXPECT_FALSE(level().FlyCamera);
  EXPECT_FALSE(active("/Briefing/SkipButton"));
  // The flight's own end never comes now.
  run(12);
  // The 12 s outlast what was left of the flight: of about 12.2 s some 2 s had passed before the
  // click.
  EXPECT_TRUE(level().introOver());
}

TEST_F(IntroScene, TheRunWideSkipStartsPlayAtOnce) {
  LevelZombieInfo::skipIntro = true;
  enter(1);
  EXPECT_FALSE(active("/Briefing/other_level_info"));
  EXPECT_TRUE(wavesOn());
  EXPECT_TRUE(hudShown());
  EXPECT_TRUE(eng::TouchInput::canvasVisible());
  EXPECT_TRUE(level().introOver());
  EXPECT_TRUE(PlayerPref::isSkipCamera);
  EXPECT_EQ(level().buildCount(), 1);
  // Also on replay (the content is built at the briefing's start then).
  PlayerPref::IsReplayGame = true;
  ASSERT_TRUE(eng::World::instance().loadSceneNow(1));
  frame();
  // level() looks the component up again after the reload, so this is the new scene's count:
  // replay and skip together still build once.
  EXPECT_EQ(level().buildCount(), 1);
  EXPECT_TRUE(wavesOn());
  EXPECT_TRUE(hudShown());
}

TEST_F(IntroScene, TheLoadingPictureFadesAwayAfterItsHoldAndFadesInOnRequest) {
  eng::Object* cam = eng::World::instance().createEmpty("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<eng::Camera>();
  auto* overlay = cam->addComponent<eng::ScreenOverlay>();
  // Three different channels, none of them 1, so that the last check can tell the picture's own
  // colour from plain white.
  overlay->color = {0.1f, 0.2f, 0.3f, 1};
  auto* ls = cam->addComponent<LoadingScreen>();
  ls->image = overlay;
  ls->fadeSpeed = 2;
  eng::Object* button = eng::World::instance().createEmpty("Play");
  auto* lsb = button->addComponent<LoadSceneButton>();
  frame();
  EXPECT_TRUE(ls->showTex);
  EXPECT_FLOAT_EQ(overlay->color.a, 1);
  run(1.4f);
  EXPECT_FLOAT_EQ(ls->fadeCol.a, 1);  // the first fade waits 1.5 s
  // About 0.1 s of the hold is left here, so a total above 1 s means the picture fades over time
  // and does not just vanish.
  float t = runUntil([&] { return !ls->showTex; }, 10);
  EXPECT_GT(t, 1.0f);
  EXPECT_FALSE(overlay->enabled());
  EXPECT_FALSE(ls->isStart);
  // The test never sets LS: the button has to find the loading screen by itself.
  ASSERT_EQ(lsb->LS.get(), ls);
  lsb->StartLoading();
  frame();
  EXPECT_TRUE(ls->showTex);
  // One frame after the request the alpha is still low, so the fade-in starts near transparent and
  // not from the full picture.
  EXPECT_LT(ls->fadeCol.a, 0.5f);
  runUntil([&] { return ls->fadeCol.a >= 1; }, 10);
  EXPECT_EQ(ls->fadeCol, eng::Color::white());
  frame();
  EXPECT_FLOAT_EQ(overlay->color.b, 0.3f);  // the picture's own colour at full strength
}

// The crosshair and the aim ring show only in play; each result panel dims the world (no opaque
// cover over it) and the HUD's health is the player's.
TEST_F(IntroScene, ReticlesShowOnlyInPlayAndResultPanelsDimTheWorld) {
  enum class End { Death, Completion };
  for (End end : {End::Death, End::Completion}) {
    SCOPED_TRACE(end == End::Death ? "death" : "completion");
    enter(1);
    // Fetched anew in each pass, because enter() loads the scene again and replaces the player.
    FPSPlayer& p = player();
    auto ringShown = [&] { return p.CrosshairGuiObjInstance && p.CrosshairGuiObjInstance->activeSelf(); };
    runUntil([&] { return active("/Briefing/SkipButton"); }, 10);
    run(1.0f);
    EXPECT_FALSE(ringShown()) << "during the fly-over";
    ASSERT_TRUE(find("/Briefing/SkipButton/Button")->getComponent<eng::UIButton>()->click());
    run(0.5f);
    EXPECT_TRUE(ringShown());
    EXPECT_TRUE(active("/HUD/Crosshair/crossHair1"));
    if (end == End::Death) {
      p.gameObject().sendMessage("Die");
    } else {
      // Mission 1 asks for ten kills, so this completes it.
      kill(10);
    }
    // Long enough for either ending: the completion panel comes two seconds after the last kill,
    // the game-over panel after one.
    run(3.5f);
    ASSERT_TRUE(active(end == End::Death ? "/Panels/GameOver" : "/Panels/Gamecompleted"));
    EXPECT_FALSE(ringShown());
    EXPECT_FALSE(active("/HUD/Crosshair/crossHair1"));
    for (auto* o : eng::World::instance().findObjectsOfType<eng::ScreenOverlay>())
      EXPECT_LT(o->color.a, 0.5f) << o->gameObject().path() << " covers the world";
    if (end == End::Death) {
      EXPECT_LT(p.hitPoints, 1);
      EXPECT_EQ(PlayerPref::Health, 0);
      EXPECT_FLOAT_EQ(MissionUi::fill(find("/HUD/powerbar/bar_simple")), 0) << "the bar is empty";
    }
    // The result panel leaves the time scale at 0, and the second pass needs game time to get
    // through the briefing.
    eng::Time::setTimeScale(1);
  }
}

TEST_F(IntroScene, TheBackKeyPausesAndTheNextOneResumes) {
  LevelZombieInfo::skipIntro = true;
  enter(1);
  run(0.5f);
  // The third press shows that the key keeps toggling after a full pause and resume.
  for (bool paused : {true, false, true}) {
    eng::TouchInput::tap(eng::TouchInput::kBack);
    run(0.6f);  // the panel slides in on real time
    EXPECT_EQ(PlayerPref::IsGamePause, paused);
    EXPECT_EQ(eng::Time::timeScale(), paused ? 0.0f : 1.0f);
  }
}

}  // namespace
}  // namespace missiontest
