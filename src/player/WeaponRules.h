#pragma once
// The fixed rules of the player's weapons: the numbers that are not tuning (those are fields of
// WeaponBehavior, set by the weapon templates) but part of how every weapon behaves.
namespace weapon_rules {

// A moment long past: "never" for shot, reload and sprint times (game seconds).
constexpr float kLongAgo = -16.0f;
constexpr double kLongAgoClock = -16.0;
// Seconds after a level loads during which a weapon is in hand at once and does not reload.
constexpr float kLevelStartSeconds = 2.0f;
// A shot may come this fraction of the fire interval after the last one (audio-clock jitter).
constexpr double kEarlyShotFraction = 0.8;
// Seconds after a shot that the weapon still counts as shooting.
constexpr float kShootingSeconds = 0.2f;
// Seconds past the fire interval after which a burst of shots no longer counts as one run.
constexpr float kShotRunGapSeconds = 0.2f;
// Stick deflection beyond which sprinting forbids a reload.
constexpr float kSprintStick = 0.75f;
// Metres of falling beyond which the sprint pose is left.
constexpr float kSprintFallLimit = 0.75f;
// Sprint pose clip speeds (pistol, rifle).
constexpr float kPistolSprintAnimSpeed = 4.0f, kRifleSprintAnimSpeed = 2.0f;
// Seconds after sprinting before a shot (pistol, other weapons).
constexpr float kPistolRecoverySeconds = 0.2f, kRecoverySeconds = 0.4f;
// A quick melee is refused when the view looks down steeper than this (degrees).
constexpr float kDownwardMeleeDegrees = 70.0f;
// Seconds a quick melee waits while sprinting, for the weapon to come up.
constexpr float kSprintMeleeWait = 0.15f;
// Radius of a melee sweep as a fraction of the player's capsule radius.
constexpr float kMeleeSweepRadius = 0.3f;
// Muzzle flash fade per second: pellet weapons, semi-automatic, automatic.
constexpr float kPelletFlashFade = 2.0f, kSemiFlashFade = 3.5f, kAutoFlashFade = 6.5f;
// View kick multipliers away from the sights: standing, crouched and moving.
constexpr float kHipKick = 1.75f, kCrouchMovingKick = 2.75f;
// Exponent of the recoil growth over a run of shots.
constexpr float kRecoilGrowth = 1.2f;
// Metres a ray that passed a water surface starts below it.
constexpr float kUnderWaterStart = 0.01f;
// Flesh hits per shot that show impact effects.
constexpr int kFleshEffectsPerShot = 3;
// A magazine reload interrupted past this fraction of its time still fills the magazine.
constexpr float kReloadPastHalf = 0.5f;

}  // namespace weapon_rules
