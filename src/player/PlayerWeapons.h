#pragma once
// On the weapon holder below the main camera: the player's weapon slots for a mission. Slot 0 is
// bare hands (owned only while nothing else is), slot 1 the backup weapon, store weapon k sits in
// slot k + 2, and the grenade weapons follow. Draws one weapon at a time with the put-away and draw
// sequence, throws grenades off-hand and returns to the previous weapon, drops weapons, and
// publishes the weapon in hand to the process-wide state.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace eng {
class Animation;
class AudioSource;
}  // namespace eng
class WeaponBehavior;
class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class Ironsights;
class CameraControl;

class PlayerWeapons : public eng::Component {
  TORVANE_COMPONENT(PlayerWeapons, eng::Component)

 public:
  eng::Ref<eng::Object> playerObj, cameraObj;
  eng::Ref<InputControl> InputComponent;
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  eng::Ref<WeaponBehavior> CurrentWeaponBehaviorComponent;
  eng::Ref<Ironsights> IronsightsComponent;
  eng::Ref<CameraControl> CameraControlComponent;
  eng::Ref<eng::Animation> CameraAnimationComponent;

  int firstWeapon = 0;
  int maxWeapons = 10;
  int backupWeapon = 1;
  int grenadeWeapon = 0;
  int totalWeapons = 0;
  int currentWeapon = 0;
  int currentGrenade = 0;
  std::vector<eng::Ref<eng::Object>> weaponOrder;
  std::vector<eng::Ref<WeaponBehavior>> weaponBehaviors;  // gathered: every weapon below the holder
  std::vector<eng::Ref<eng::Object>> grenadeOrder;
  eng::Color waterMuzzleFlashColor{0.3f, 0.5f, 0.6f, 0.35f};
  float switchTime = -16.0f, sprintSwitchTime = -16.0f;
  bool switching = false, displayingGrenade = false;
  float grenDisplayTime = -16.0f;
  bool sprintSwitching = false;
  bool proneMove = false, dropWeapon = false, deadDropped = false;
  std::string changesnd = "reload";
  bool audioPaused = false;
  int prevWepToGrenIndex = 0;
  bool pullGrenadeState = false, grenadeThrownState = false, offhandThrowActive = false;
  eng::Ref<WeaponBehavior> GrenadeWeaponBehaviorComponent;
  float shellParentTime = 0.5f, shellDzParentTime = 0.1f, shellBtParentTime = 0.2f;
  float switchDuration = 0.87f;
  float sprintSwitchDuration = 0.44f;
  float grenadeDisplayHold = 2.0f;
  float grenadeDisplayTime = 1.0f;
  float putAwayTime = 0.2f;
  float dropForward = 0.25f, dropRaise = 0.1f, dropPush = 2.0f, dropSpin = 3.0f;
  eng::Ref<eng::Component> Ob_GPmanaer;

  static void describe(eng::ClassBuilder<PlayerWeapons>& c);
  void awake() override;
  void update() override;
  void lateUpdate() override;

  // ---- operations ----
  eng::Routine SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow);
  // Starts SelectWeapon as a routine of this inventory (pick-ups and scripts use it by name).
  void selectWeapon(int index, bool isOffhandThrow = false, bool endOffhandThrow = false);
  void SelectWeaponByIndex(int index) { selectWeapon(index); }
  void DropWeapon(int weapon);
  void UpdateTotalWeapons();
  eng::Routine DisplayGrenadeSwitch();
  void GiveAllWeaponsAndAmmo();

  // ---- helpers ----
  WeaponBehavior* weaponAt(int slot) const;
  eng::Object* slotObject(int slot) const;
  int slotCount() const { return static_cast<int>(weaponOrder.size()); }
  WeaponBehavior* current() const;
  // This frame's weapon controls: grenade select and the off-hand throw, dropping, cycling,
  // holstering and choosing a slot directly.
  void inputStep(InputControl& in, float now);
  // Nearest owned cycleSelect slot below / above `from`, wrapping; `skipBackup` skips the backup
  // weapon (right after a drop). -1 when there is none.
  int nearestOwned(int from, int dir, bool skipBackup) const;
  int switchSoundsPlayed() const { return switchSounds_; }

 private:
  void gather();
  void publish(int index);
  eng::Transform* mainCam() const;
  void playSwitchSound();
  eng::Ref<eng::AudioSource> aSource_;
  int switchSounds_ = 0;
  bool deathHandled_ = false;
  bool created_ = false;
};
