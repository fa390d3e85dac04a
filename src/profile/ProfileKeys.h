#pragma once
// Names of every saved key, and the helpers that build computed keys and apply the two update rules
// (lifetime counters: read-add-write on the store; balances: PlayerPref copy and store together).
// No code outside this file writes key text by hand.
#include <string>
#include <string_view>

namespace keys {

// Currency and consumables (int).
inline constexpr std::string_view TotalDoller = "TotalDoller";
inline constexpr std::string_view TotalMedal = "TotalMedal";
inline constexpr std::string_view TotalGarnade = "TotalGarnade";
inline constexpr std::string_view TotalArmor = "TotalArmor";

// Mission progress (int).
inline constexpr std::string_view Total_unlock_levels = "Total_unlock_levels";
inline constexpr std::string_view TutotialComplete = "TutotialComplete";

// Equipment (int).
inline constexpr std::string_view Primary = "Primary";
inline constexpr std::string_view Secandary = "Secandary";
inline constexpr std::string_view upgradegrenade = "upgradegrenade";
inline constexpr std::string_view upgradearmor = "upgradearmor";

// Lifetime statistics ("Total Time Played" is a float in seconds; the rest are ints).
inline constexpr std::string_view TotalEnemiesKillsInAllMissions = "Total Enemies Kills In All Missions";
inline constexpr std::string_view TotalHeadShot = "Total HeadShot";
inline constexpr std::string_view TotalTimePlayed = "Total Time Played";
inline constexpr std::string_view TotalDistanceShot = "Total Distance Shot";  // metres

// Settings (ints 0/1, "sensivity" a float).
inline constexpr std::string_view sound = "sound";
inline constexpr std::string_view music = "music";
inline constexpr std::string_view autoshoot = "autoshoot";
inline constexpr std::string_view lowquality = "lowquality";
inline constexpr std::string_view sensivity = "sensivity";

// Accessibility and controls (ints 0/1 unless noted).
inline constexpr std::string_view ToggleAim = "Toggle Aim";        // 1: a press latches aiming
inline constexpr std::string_view ToggleCrouch = "Toggle Crouch";  // 1: a press latches crouching
inline constexpr std::string_view ToggleSprint = "Toggle Sprint";  // 1: a press latches sprinting
inline constexpr std::string_view CameraShake = "Camera Shake";    // 0: blasts do not knock the view
inline constexpr std::string_view PainFlash = "Pain Flash";        // 0: no red flash when hurt
inline constexpr std::string_view HudScale = "HUD Scale";          // float, 0.75..1.5
inline constexpr std::string_view ColourBlindPalette = "Colour Blind Palette";
inline constexpr std::string_view Captions = "Captions";           // 1: voice cues and threats captioned

// Rating (int).
inline constexpr std::string_view IsRate = "IsRate";

// Settings of our own, beyond the game's: every such key starts with "torvane." (no key of the
// game has a dot), so none can ever collide with one of the game's keys.
// Frames a second the window is held to: 30, 40 or 60, or 0 for the display's own rate (int).
inline constexpr std::string_view frameRateCap = "torvane.frame_rate_cap";

// Prefixes of computed keys, exactly as stored (inner and trailing blanks matter).
namespace prefix {
inline constexpr std::string_view Star = "Star ";
inline constexpr std::string_view IsGunBuyed = "IsGunBuyed";
inline constexpr std::string_view upgrade = "upgrade";
inline constexpr std::string_view PlusRange = "PlusRange";
inline constexpr std::string_view PlusDamage = "PlusDamage";
inline constexpr std::string_view PlusAccuracy = "PlusAccuracy";
inline constexpr std::string_view Total = "Total ";
inline constexpr std::string_view TotalEnemiesKillsByWeapon = "Total Enemies Kills By Weapon ";
inline constexpr std::string_view TotalEnemiesKillInMission = "Total Enemies Kill In Mission";
inline constexpr std::string_view TotalEnemyInMission = "Total Enemy In Mission ";
inline constexpr std::string_view TaskCompleted = "TaskCompleted";
inline constexpr std::string_view TempPercentage = "Temp_percentage =";
// Remapped controls: "Key Binding Jump" holds the key or mouse button of the action, "Pad Binding
// Jump" its gamepad button (strings in the control naming of the input map).
inline constexpr std::string_view KeyBinding = "Key Binding ";
inline constexpr std::string_view PadBinding = "Pad Binding ";
}  // namespace prefix

// Computed keys. Numbers are written in decimal without sign or leading zeros; a negative number is
// a caller fault (logged, treated as 0).
std::string Star(int missionCard);                               // "Star 3"
std::string IsGunBuyed(int weapon);                              // "IsGunBuyed3"
std::string upgrade(int weapon);                                 // "upgrade3"
std::string PlusRange(int weapon);                               // "PlusRange3"
std::string PlusDamage(int weapon);                              // "PlusDamage3"
std::string PlusAccuracy(int weapon);                            // "PlusAccuracy3"
std::string Total(std::string_view shotType);                    // "Total HeadShot"
std::string TotalEnemiesKillsByWeapon(std::string_view weapon);  // "Total Enemies Kills By Weapon AK47"
std::string TotalEnemiesKillInMission(int mission);  // "Total Enemies Kill In Mission12" (no blank)
std::string TotalEnemyInMission(int mission);        // "Total Enemy In Mission 12" (blank)
std::string TaskCompleted(int quest);                // "TaskCompleted4"
std::string TempPercentage(int quest);               // "Temp_percentage =4"

// Lifetime counters: read the stored value (default 0), add, write back; returns the new value.
// An int counter saturates at the int range instead of wrapping.
int addToCounter(std::string_view key, int delta);
float addToFloatCounter(std::string_view key, float delta);

}  // namespace keys

// Balances: every change updates the PlayerPref copy and the stored value in the same step. A result
// below zero is a caller fault: logged and clamped to 0. Each returns the new balance.
namespace Balance {
int addDoller(int delta);   // PlayerPref::TotalDoller and "TotalDoller"
int addMedal(int delta);    // PlayerPref::TotalMedal and "TotalMedal"
int addGrenade(int delta);  // PlayerPref::TotalGrenade and "TotalGarnade"
int addArmor(int delta);    // PlayerPref::TotalArmor and "TotalArmor"
// Copies cash and medals from the store (menu start).
void loadDollerAndMedal();
// Copies all four balances from the store (mission start).
void loadAll();
}  // namespace Balance
