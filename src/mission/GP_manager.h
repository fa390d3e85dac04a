#pragma once
// The mission controller: owns one mission from the start of the mission scene to its end. It resets
// the per-mission state, shows balances and counters on the HUD, runs the mission clock (up, or down
// when the mission has timed objectives), accounts kills, decides completion, and performs game over,
// completion, pause, resume, replay, next mission and the return to the menu. It also turns the
// mission into lasting statistics and pays the end-of-mission reward, and drives the reactive parts
// of the HUD (crosshair, scope view, ammunition, grenades, armour).
#include <functional>
#include <string>
#include <vector>

#include "mission/AllMissionInfo.h"
#include "mission/GameLayers.h"
#include "mission/GP_GameComplete.h"
#include "mission/GP_GameOver.h"
#include "mission/GP_GamePause.h"
#include "mission/GP_MainC.h"
#include "mission/GP_MissionInfo.h"
#include "mission/Zoom.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class GP_manager : public eng::Component {
  TORVANE_COMPONENT(GP_manager, eng::Component)

 public:
  bool is_apply_change = true;
  GP_MainC GPMain;
  Zoom GPZoom;
  GP_GameComplete GPGameCompleted;
  GP_GamePause GPGamePause;
  GP_GameOver GPGameOver;
  GP_MissionInfo GPMissionInfo;
  // Found at run time, not set in content: the player's impact effects (at start) and the mission
  // catalogue (by NextMission).
  eng::Ref<eng::Component> WeaponEffectsComponent;
  float minutes = 0, seconds = 0;
  float tempt = 0;
  float armortime = 1.0f;
  // Game seconds the armour's protection lasts once the first hit starts it, by the armour's
  // upgrade level 1..4 (the last entry serves higher levels).
  std::vector<float> armorSeconds{10, 13, 16, 20};
  eng::Ref<eng::Object> obj;
  int bulletLeft = 0;
  eng::Ref<AllMissionInfo> info;  // the mission catalogue, found by NextMission
  std::vector<std::string> hints;
  // Staged areas kept outside this object (in the mission's content); they introduce themselves.
  eng::Ref<eng::Component> stagedAreas;
  // Layers of the scope view: the weapon model leaves the weapon camera's layer while scoped.
  int scopeLayer = layers::Scope;
  int weaponLayer = layers::Weapon;
  float scopeLayerDelay = 0.25f;
  float scopeZoom = 25;
  float weaponCameraFov = 90;
  float lowHealth = 40;
  float completionDelay = 2;
  float freezeDelay = 3;
  float gameOverDelay = 1;
  float timeoverDamage = 200;
  float redClockSeconds = 10;
  int rewardPerKill = 2, rewardBase = 12;

  // The controller of the current mission scene, set when it is created; none in other scenes.
  static inline eng::Ref<GP_manager> ins;
  // The mission clock, seconds of game time since the mission started.
  static inline float timer = 0;
  // Plays the weapon-effects explosion at a world position; installed by the weapons code, which
  // owns that component (the controller only knows it by reference).
  static inline std::function<void(eng::Component& weaponEffects, const eng::Vec3& point)> playExplosion;

  static void describe(eng::ClassBuilder<GP_manager>& c);

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // ---- reports from the rest of the mission ----
  void KillEnemy();
  void Health(float health);
  void GameOver();
  void Timeover(const eng::Vec3& point);
  void TimeoverAtCamera();  // by name: a time-out at the main camera's position
  void CheckMissionCompleteCondition();
  void SaveTotalHeadShoot(std::string shottype);

  // ---- statistics and rewards ----
  void saveTotalEnemiesInMission();
  void SaveTotalEnemiesKillInAllMission();
  void SaveTotalEnemiesKillByWeapon();
  void saveTotalTime();
  void ratesusandlevelcompletesave();
  void ShuangBei();
  void RateUs(std::string url);

  // ---- delayed ----
  void GameCompleted();
  void TimeControll();

  // ---- buttons ----
  void Pause();
  void Resume();
  void Replay();
  void NextMission();
  void Home();
  void setting();
  void unsetting();
  void SetTime();
  // Back to play after a game over (the revive video): the panel goes, the clock, HUD, controls,
  // listener, music and colours come back and time runs. Nothing happens outside a game over.
  void Revive();

  // ---- HUD: crosshair, scope, ammunition, grenades, armour ----
  void CrossHairShow();
  void CrossHairHide();
  void CrossHairColer_red();
  void CrossHairColer_white();
  void Zoom_in1();
  void Zoom_out();
  void ZoomSliderChanged(float value);
  void Ammo();
  void usegarnade();
  void usearmor();
  void StartArmor();
  void UpdateArmor(float newvalue);
  void armorend();

  // ---- state for tests and the run report ----
  bool completionScheduled() const { return completionScheduled_; }
  bool completed() const { return completed_; }
  bool gameOverShown() const;
  int lastReward() const { return lastReward_; }
  bool rewardPaid() const { return rewardPaid_; }
  // Whether the catalogue has a mission after the current one (true when there is no catalogue).
  bool hasNextMission() const;

 private:
  eng::Routine layerSwitch(int layer, float delay);
  void updateClock();
  void publishClock();
  void payReward(const eng::Ref<eng::Object>& cashLabel, const eng::Ref<eng::Object>& questLabel,
                 const eng::Ref<eng::Object>& hintLabel);
  void endMissionHud();
  std::string randomHint() const;
  void scheduleCompletion();
  AllMissionInfo* findCatalogue() const;

  bool timeSaved_ = false;
  bool completionScheduled_ = false;
  bool completed_ = false;
  bool gameOverFlag_ = false;
  bool timeoverDone_ = false;
  bool clockRed_ = false;
  int lastReward_ = 0;
  uint32_t armorTween_ = 0;  // the running protection, drained by a tween
  bool rewardPaid_ = false;  // a mission pays its reward once, whatever endings follow a revive
};
