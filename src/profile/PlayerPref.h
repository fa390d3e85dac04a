#pragma once
// Process-wide game state that outlives a scene change (menu scene <-> mission scene) but not a
// restart: the chosen mission, live copies of the balances, and the per-mission flags and counters
// shared by the player, weapon, enemy and mission code. Plain public static fields, read and written
// directly (PlayerPref::TotalDoller); nothing resets the record as a whole during play.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

// X(type, name, initial value, meaning). One list gives both the fields and their initial values, so
// resetToInitial can never drift from the declarations.
#define TORVANE_PLAYERPREF_FIELDS(X)                                                                    \
  X(int, MissionNo, 1, "number of the current mission, counted from 1")                                 \
  X(int, LevelNo, 0, "number of the mission content to build; set together with MissionNo")             \
  X(std::string, MissionTask, "Eleminate all Enemies in the first mission", "task text of the mission") \
  X(int, TotalEnemy, 10, "kills that complete the current mission")                                     \
  X(int, KillEnemy, 0, "kills in the current mission")                                                  \
  X(int, Total_Enemy_Instantitale, 0, "enemies spawned so far in the mission")                          \
  X(int, TotalDoller, 0, "live copy of the stored cash balance")                                        \
  X(int, TotalMedal, 0, "live copy of the stored medal balance")                                        \
  X(int, TotalGrenade, 0, "live copy of the stored grenade count")                                      \
  X(int, TotalArmor, 0, "live copy of the stored body armour count")                                    \
  X(int, TotalQuest, 0, "quests whose rewards wait to be claimed")                                      \
  X(int, Health, 0, "player health in whole points, 0..100")                                            \
  X(int, BulletLeft, 0, "rounds in the magazine of the weapon in hand")                                 \
  X(int, Ammo, 0, "rounds in reserve of the weapon in hand")                                            \
  X(eng::Ref<eng::Object>, CurrentGun, {}, "the weapon object in hand")                                 \
  X(int, CurrentGunIndex, 0, "index of the weapon in hand in the player's weapon order")                \
  X(std::string, CurrentWeaponName, "Sniper", "name of the weapon in hand")                             \
  X(int, primarygun, 0, "store index of the equipped primary weapon")                                   \
  X(int, secondarygun, 2, "store index of the equipped secondary weapon")                               \
  X(bool, IsGameOver, false, "the mission has ended")                                                   \
  X(bool, IsGamePause, false, "the mission is paused")                                                  \
  X(int, Fov, 1, "scope zoom setting")                                                                  \
  X(bool, IsZoom, false, "the scope view is showing")                                                   \
  X(float, Sensitivity, 0.0f, "look sensitivity")                                                       \
  X(bool, IsSoundOn, true, "sound effects on")                                                          \
  X(bool, IsPickArmor, false, "body armour is worn")                                                    \
  X(bool, IsStartArmor, false, "the armour's protection is running")                                    \
  X(bool, isExtraItemPick, false, "the mission has a timed special objective")                          \
  X(int, DefuseBombTime, 0, "length of the countdown, in minutes")                                      \
  X(int, TotalExtraTask, 0, "number of special objectives to complete")                                 \
  X(int, ExtraTask_achivement, 0, "special objectives completed so far")                                \
  X(bool, isMinesTextShow, false, "the mines-nearby warning has been given in this mission")            \
  X(bool, isSkipCamera, false, "the intro fly-over was skipped")                                        \
  X(bool, IsComeFromMenu, true, "the mission scene was entered fresh, so the briefing plays")           \
  X(bool, IsReplayGame, false, "the mission scene was reloaded by replay")                              \
  X(bool, is_apply_chang, true, "the mission scene links its objects to the controller and mini-map")   \
  X(eng::Ref<eng::Component>, Menu_Loading, {}, "loading bar of the chosen mission card")               \
  /* Written, but read by nothing in the game. */                                                       \
  X(std::string, MissionName, "SuicideFactory", "title of the current mission")                         \
  X(int, Range_AutoFire, 500, "automatic-fire range")                                                   \
  X(bool, isGarnadeThrough, false, "an explosion has happened in this mission")                         \
  X(bool, IsMusicOn, true, "mirror of the stored \"music\" setting")                                    \
  X(bool, IsQualityLow, true, "mirror of the stored \"lowquality\" setting")                            \
  X(bool, AutoFire, true, "mirror of the stored \"autoshoot\" setting")

struct PlayerPref {
#define TORVANE_PLAYERPREF_DECLARE(type, name, initial, meaning) inline static type name = initial;
  TORVANE_PLAYERPREF_FIELDS(TORVANE_PLAYERPREF_DECLARE)
#undef TORVANE_PLAYERPREF_DECLARE

  // Puts every field back to its initial value. For tests only: the game never resets the record
  // as a whole.
  static void resetToInitial();
};
