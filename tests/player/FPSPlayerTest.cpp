// The player's vitals: armour, damage and the dead check, healing and its clamp, the read-out,
// pain sounds and camera jolt, the zoom button in its three modes with the sniper scope reports, and
// death with the hand-over to game over, also in bullet time.
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "player/FPSPlayer.h"
#include "player/HealthText.h"
#include "player/InputControl.h"
#include "profile/PlayerPref.h"

using playertest::Fixture;

TEST(FPSPlayerDamage, ArmourStartsOnTheFirstHitAndAbsorbsEveryLaterOne) {
  Fixture f;
  f.rig(false);
  // Picked and started are separate static flags. The first hit with armour picked starts it and
  // is itself absorbed; later hits find it started and do not call StartArmor again.
  PlayerPref::IsPickArmor = true;
  f.player->ApplyDamage(40);
  EXPECT_TRUE(PlayerPref::IsStartArmor);
  EXPECT_EQ(f.controller->count("StartArmor"), 1);
  EXPECT_FLOAT_EQ(f.player->hitPoints, 100);
  f.player->ApplyDamage(40);
  f.player->ApplyDamage(40);
  EXPECT_EQ(f.controller->count("StartArmor"), 1);
  EXPECT_FLOAT_EQ(f.player->hitPoints, 100);
  // Once the controller ends the armour, hits cost health again.
  PlayerPref::IsPickArmor = PlayerPref::IsStartArmor = false;
  f.player->ApplyDamage(40);
  // 100 - 40 = 60, and the controller is told the same figure.
  EXPECT_FLOAT_EQ(f.player->hitPoints, 60);
  EXPECT_FLOAT_EQ(f.controller->lastHealth, 60);
}

TEST(FPSPlayerDamage, DeadPlayerTakesNoMoreDamageAndMayShowZero) {
  // Health of 0.5 already counts as dead. The hit of 10 must not bring it to -9.5: the value is
  // left alone when the flag is set and becomes 0 when it is not. Each pass builds its own
  // fixture, so the passes do not affect each other.
  for (bool showUnderZero : {true, false}) {
    Fixture f;
    f.rig(false);
    f.player->hitPoints = 0.5f;
    f.player->showHpUnderZero = showUnderZero;
    f.player->ApplyDamage(10);
    EXPECT_FLOAT_EQ(f.player->hitPoints, showUnderZero ? 0.5f : 0.0f);
    EXPECT_TRUE(f.player->playedSounds().empty());
  }
}

TEST(FPSPlayerDamage, HealingIsClampedToOneHundredAndTheReadOutFollows) {
  Fixture f;
  f.rig(false);
  eng::Object* hud = eng::World::instance().createEmpty("Health Readout");
  f.player->HealthText1 = hud->addComponent<HealthText>();
  f.player->hitPoints = 90;
  f.player->maximumHitPoints = 200;
  f.player->HealPlayer(30, false);
  // 90 + 30 = 120 is cut to 100 although the maximum is 200, so the final clamp does not follow
  // maximumHitPoints. The read-out and the controller both receive the clamped value.
  EXPECT_FLOAT_EQ(f.player->hitPoints, 100);
  EXPECT_FLOAT_EQ(f.player->HealthText1->healthGui, 100);
  EXPECT_FLOAT_EQ(f.controller->lastHealth, 100);
  // Past the maximum the value becomes the maximum, then the clamp.
  f.player->hitPoints = 190;
  // 190 + 30 = 220 passes the maximum and becomes 200, and the clamp then makes it 100.
  f.player->HealPlayer(30, false);
  EXPECT_FLOAT_EQ(f.player->hitPoints, 100);
  // A dead player is not healed.
  f.player->hitPoints = 0.5f;
  f.player->HealPlayer(30, false);
  EXPECT_FLOAT_EQ(f.player->hitPoints, 0.5f);
}

TEST(FPSPlayerDamage, ReadOutRoundsHalvesToEvenAndColoursLowHealth) {
  Fixture f;
  f.rig(false);
  eng::Object* hud = eng::World::instance().createEmpty("Health Readout");
  auto* text = hud->addComponent<HealthText>();
  f.player->HealthText1 = text;
  struct Case {
    float before, damage, shown;
  };
  // The remaining health ends in a half each time: 42.5 shows 42, 43.5 shows 44, 39.5 shows 40 and
  // 99.5 shows 100. Rounding halves up would give 43 for the first. Health is set again in the
  // loop because each hit lowers it.
  for (Case c : {Case{100, 57.5f, 42}, Case{100, 56.5f, 44}, Case{100, 60.5f, 40}, Case{100, 0.5f, 100}}) {
    f.player->hitPoints = c.before;
    f.player->ApplyDamage(c.damage);
    EXPECT_FLOAT_EQ(text->healthGui, c.shown) << c.damage;
  }
  EXPECT_EQ(HealthText::format(42, false), "Health : 42");
  EXPECT_EQ(HealthText::format(62.5f, false), "Health : 62.5");
  // A negative value is shown as 0 unless the second argument allows it.
  EXPECT_EQ(HealthText::format(-3, false), "Health : 0");
  EXPECT_EQ(HealthText::format(-3, true), "Health : -3");
  f.player->hitPoints = 26;
  f.player->ApplyDamage(1);  // 25: red
  EXPECT_EQ(text->colorNow, eng::Color::red());
  f.player->hitPoints = 45;
  f.player->ApplyDamage(5);  // 40: yellow
  EXPECT_EQ(text->colorNow, (eng::Color{1, 1, 0, 1}));
}

TEST(FPSPlayerDamage, BlockingWithAMeleeWeaponHalvesAMeleeBlowFromAhead) {
  struct Case {
    const char* what;
    bool zoomed, melee;
    float attackerZ;  // the player stands at the origin facing +Z
    float expectedHealth;
  } cases[] = {
      {"blocking, melee blow from ahead", true, true, 5, 90},
      {"not blocking", false, true, 5, 80},
      {"blocking, blow from behind", true, true, -5, 80},
      {"blocking, a shot (only melee is blocked)", true, false, 5, 80},
  };
  // A block of 0.5 halves the 20 points, leaving 90; each of the other rows changes one condition
  // and takes the full 20, leaving 80.
  for (const Case& c : cases) {
    Fixture f;
    f.rig(false, {0, 0, 0});
    eng::Object* attacker = eng::World::instance().createEmpty("Attacker");
    attacker->transform().setPosition({0, 0, c.attackerZ});
    PlayerWeaponState& w = f.player->weapon;
    w.zoomIsBlock = true;
    w.onlyBlockMelee = true;
    w.blockDefenseAmt = 0.5f;
    w.blockCoverage = 0.45f;
    w.meleeSwingDelay = 0.3f;
    f.player->zoomed = c.zoomed;
    f.player->ApplyDamage(20, &attacker->transform(), c.melee);
    EXPECT_FLOAT_EQ(f.player->hitPoints, c.expectedHealth) << c.what;
  }
}

TEST(FPSPlayerFeedback, JoltMappingAndFraction) {
  struct Case {
    int in, out;
  };
  // Zero stays zero. Any other angle smaller than 50 either way is pushed out to 50 with its sign
  // kept, so 1 gives 50 and -3 gives -50. Angles of 50 and more pass unchanged.
  for (Case c : {Case{0, 0}, Case{17, 50}, Case{-3, -50}, Case{73, 73}, Case{49, 50}, Case{50, 50},
                 Case{-49, -50}, Case{-50, -50}, Case{-100, -100}, Case{1, 50}})
    EXPECT_EQ(FPSPlayer::joltAngle(c.in), c.out) << c.in;
  Fixture f;
  f.rig(false);
  EXPECT_FLOAT_EQ(f.player->joltFraction(0.008f, false, false), 0.05f);  // 0.008 / 0.16
  // The third argument divides the result by three. For large inputs the result is capped: 50
  // gives 0.15, or 0.025 when the second argument is set.
  EXPECT_FLOAT_EQ(f.player->joltFraction(0.008f, false, true), 0.05f / 3);
  EXPECT_FLOAT_EQ(f.player->joltFraction(50, false, false), 0.15f);
  EXPECT_FLOAT_EQ(f.player->joltFraction(50, true, false), 0.025f);
}

TEST(FPSPlayerFeedback, PainSoundsByDamageAndHealthWithAGap) {
  Fixture f;
  f.rig(false);
  f.player->painBig = "big";
  f.player->painLittle = "little";
  f.frames(1);
  // 31 is above the limit of 30, so the big clip plays although 69 health is left.
  f.player->ApplyDamage(31);  // at full health
  ASSERT_EQ(f.player->playedSounds().size(), 1u);
  EXPECT_EQ(f.player->playedSounds().back(), "big");
  f.player->ApplyDamage(5);  // within the gap: no sound
  EXPECT_EQ(f.player->playedSounds().size(), 1u);
  // Long enough for the gap between pain sounds to pass, so the next hit may be heard.
  f.seconds(0.8f);
  f.player->hitPoints = 70;
  f.player->ApplyDamage(30);  // 30 is not above 30, and the 40 left is not below 40
  EXPECT_EQ(f.player->playedSounds().back(), "little");
  f.seconds(0.8f);
  f.player->ApplyDamage(1);  // now at 10: below 40
  EXPECT_EQ(f.player->playedSounds().back(), "big");
  // Without both clips nothing plays.
  f.seconds(0.8f);
  f.player->painLittle.clear();
  // A hit of 50 would call for the big clip, which is still set, yet clearing the little one is
  // enough to silence both.
  size_t n = f.player->playedSounds().size();
  f.player->hitPoints = 100;
  f.player->ApplyDamage(50);
  EXPECT_EQ(f.player->playedSounds().size(), n);
}

namespace {
// Holds the zoom control for `held` seconds, then releases it for a while.
void zoomPress(Fixture& f, float held) {
  f.input.press("Zoom");
  f.seconds(held);
  f.input.release("Zoom");
  // Leaves frames in which the control is up, so the next call counts as a new press.
  f.seconds(0.2f);
}
}  // namespace

TEST(FPSPlayerZoom, HoldToggleAndBothModes) {
  using ZM = PlayerWeaponState::ZoomMode;
  Fixture f;
  f.rig(false);
  f.frames(1);

  f.player->weapon.zoomMode = ZM::Hold;
  f.input.press("Zoom");
  f.seconds(0.3f);
  EXPECT_TRUE(f.player->zoomed);
  f.input.release("Zoom");
  f.frames(1);
  EXPECT_FALSE(f.player->zoomed);

  f.player->weapon.zoomMode = ZM::Toggle;
  zoomPress(f, 1.0f);  // a long press zooms and the release keeps it
  EXPECT_TRUE(f.player->zoomed);
  zoomPress(f, 1.0f);
  EXPECT_FALSE(f.player->zoomed);

  f.player->weapon.zoomMode = ZM::Both;
  // In this mode the length of the press decides: 0.3 s counts as short and toggles, while 0.5 s
  // counts as long and zooms only until the release.
  zoomPress(f, 0.3f);  // a short press toggles on
  EXPECT_TRUE(f.player->zoomed);
  zoomPress(f, 0.3f);  // and off
  EXPECT_FALSE(f.player->zoomed);
  f.input.press("Zoom");
  f.seconds(0.5f);
  EXPECT_TRUE(f.player->zoomed);  // zoomed while held
  f.input.release("Zoom");
  f.frames(1);
  EXPECT_FALSE(f.player->zoomed);  // a long press unzooms on release

  // No zoom while reloading or with a weapon that cannot zoom.
  f.player->weapon.reloading = true;
  // The mode is still Both, in which so short a press would normally turn the zoom on, so it is
  // the reload that prevents it.
  zoomPress(f, 0.1f);
  EXPECT_FALSE(f.player->zoomed);
}

TEST(FPSPlayerZoom, SniperZoomReportsScopeThenHidesCrosshair) {
  for (const char* weapon : {"Sniper", "M4"}) {
    Fixture f;
    f.rig(false);
    f.frames(1);
    PlayerPref::CurrentWeaponName = weapon;
    f.player->weapon.zoomMode = PlayerWeaponState::ZoomMode::Toggle;
    // Drops whatever was reported while the rig was set up, so the list holds only what the zoom
    // press causes.
    f.controller->calls.clear();
    zoomPress(f, 0.1f);
    std::vector<std::string> scope;
    for (auto& c : f.controller->calls)
      if (c == "Zoom_in1" || c == "CrossHairHide" || c == "Zoom_out") scope.push_back(c);
    if (std::string(weapon) == "Sniper") {
      // A fatal check, because the two lines after it index into the list. In Toggle mode the
      // second press zooms out again, which must be reported exactly once.
      ASSERT_GE(scope.size(), 2u);
      EXPECT_EQ(scope[0], "Zoom_in1");
      EXPECT_EQ(scope[1], "CrossHairHide");
      zoomPress(f, 0.1f);
      EXPECT_EQ(f.controller->count("Zoom_out"), 1);
    } else {
      EXPECT_TRUE(scope.empty());
    }
  }
}

TEST(FPSPlayerDeath, GameOverOneSecondAfterDeathAlsoInBulletTime) {
  for (bool bulletTime : {false, true}) {
    Fixture f;
    f.rig(false);
    f.frames(1);
    if (bulletTime) {
      f.player->ActivateBulletTime(30);
      f.seconds(1.0f);
      // Makes sure that slow motion is really in force at death; otherwise the second pass would
      // only repeat the first.
      ASSERT_LT(eng::Time::timeScale(), 0.5f);
    }
    float diedAt = eng::Time::time();
    f.player->ApplyDamage(150);
    EXPECT_TRUE(PlayerPref::IsGameOver);
    EXPECT_FALSE(f.player->bulletTimeActive);
    // Death sets the game-over flag at once, but the controller hears of it only after the delay
    // of one second.
    EXPECT_EQ(f.controller->count("GameOver"), 0);
    f.seconds(3.0f);
    EXPECT_EQ(f.controller->count("GameOver"), 1);
    EXPECT_NEAR(f.controller->gameOverAt - diedAt, 1.0f, 0.03f);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);  // back to normal speed
    // Further hits change nothing and game over is not repeated.
    f.player->ApplyDamage(10);
    f.seconds(1.5f);
    EXPECT_EQ(f.controller->count("GameOver"), 1);
  }
}

TEST(FPSPlayerDeath, BulletTimeGlidesAndScalesTheFixedStep) {
  Fixture f;
  f.rig(false);
  f.frames(1);
  // Read before slow motion starts, as the base for the scaled step checked below.
  float fixed0 = f.player->initialFixedTime;
  f.input.press("Bullet Time");
  f.frames(1);
  f.input.release("Bullet Time");
  EXPECT_TRUE(f.player->bulletTimeActive);
  // One press starts bullet time, and the time scale then glides to 0.35 over several frames, so
  // the test waits before it compares. The fixed step shrinks by the same factor. A second press
  // brings the scale back to 1.
  f.seconds(2.0f);
  EXPECT_NEAR(eng::Time::timeScale(), 0.35f, 1e-4);
  EXPECT_NEAR(eng::Time::fixedDeltaTime(), fixed0 * 0.35f, 1e-4);
  f.input.press("Bullet Time");
  f.frames(1);
  f.input.release("Bullet Time");
  f.seconds(2.0f);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST(FPSPlayerDeath, ApplyDamageEmeraldNeedsThreeValuesOfTheRightKinds) {
  Fixture f;
  f.rig(false);
  // A list that is too short, or has text where the damage belongs, is refused and leaves health
  // at 100. An empty second value is accepted as long as the first and third have the right kinds,
  // and then 10 points are taken.
  EXPECT_FALSE(f.player->ApplyDamageEmerald({eng::Value(10.0f)}));
  EXPECT_FALSE(f.player->ApplyDamageEmerald({eng::Value("x"), eng::Value(), eng::Value(false)}));
  EXPECT_FLOAT_EQ(f.player->hitPoints, 100);
  EXPECT_TRUE(f.player->ApplyDamageEmerald({eng::Value(10.0f), eng::Value(), eng::Value(true)}));
  EXPECT_FLOAT_EQ(f.player->hitPoints, 90);
}
