#pragma once
// On the player object: turns the aiming state (FPSPlayer.zoomed) into what the player sees: the
// camera's field of view (hip, aiming, sprinting; the sniper scope's zoom), the weapon model's pose
// (hip, aiming down the sights, sprint, crouch, lowered while switching), the recoil push-back, a
// light walking bob, and the sights sounds. Holds the `reloading` flag the player, inventory and
// weapon share. The weapon camera's field of view stays `weaponCamFovDiff` below the main camera's.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace eng {
class Camera;
}
class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class PlayerWeapons;
class WeaponBehavior;

enum class zoomType { hold, toggle, both };

class Ironsights : public eng::Component {
  TORVANE_COMPONENT(Ironsights, eng::Component)

 public:
  eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
  eng::Ref<FPSRigidBodyWalker> FPSWalker;
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  eng::Ref<InputControl> InputComponent;
  eng::Ref<WeaponBehavior> WeaponBehaviorComponent;  // set by the inventory on every switch
  eng::Ref<eng::Object> playerObj, weaponObj, CameraObj, WeapCameraObj, gunObj, gun;

  float zPosRecNext = 0, zPosRec = 0, recZDamp = 0;
  eng::Vec3 nextPos{0}, newPos{0}, bobPos{0}, dampVel{0};
  float defaultFov = 75.0f;
  float sprintFov = 85.0f;
  float weaponCamFovDiff = 20.0f;
  float nextFov = 75.0f, newFov = 75.0f;
  float FovSmoothSpeed = 0.15f;                       // seconds (0.09 aiming, 0.18 otherwise)
  float zoomFovSmooth = 0.09f, hipFovSmooth = 0.18f;
  float dampFOV = 0;
  bool dzAiming = false;
  zoomType zoomMode = zoomType::both;
  float zoomSensitivity = 0.5f;
  std::string sightsUpSnd = "ui_tick", sightsDownSnd = "ui_tick";
  bool zoomSfxState = true;
  bool reloading = false;
  float switchMove = 0, climbMove = 0, jumpmove = 0;
  float gunAnimTime = 0;
  bool zoomInit = false;
  float posSmoothZoom = 0.09f, posSmoothHip = 0.15f;
  float walkBobAmount = 0.012f, walkBobSpeed = 9.0f;
  float sprintBobAmount = 0.03f, sprintBobSpeed = 13.0f;
  float kickBackTime = 0.1f;
  float switchLowerDepth = 0.5f;

  static void describe(eng::ClassBuilder<Ironsights>& c);
  void awake() override;
  void update() override;

  // What one frame's pose decision needs.
  struct Inputs {
    bool zoomed = false;
    float hitPoints = 100;
    float now = 0;
    float switchTime = -16.0f;  // the inventory's
    int currentWeapon = 1;
    bool sprinting = false;
    bool crouched = false;
    bool moving = false;
  };
  // Whether the aiming pose holds this frame for the weapon in hand.
  bool aimingPoseHolds(const Inputs& in) const;
  // The field-of-view target for this frame.
  float fovTarget(const Inputs& in) const;
  // One frame of the field of view: the main camera glides toward the target.
  void stepFov(const Inputs& in, float dt);
  int sightsSoundsPlayed() const { return sightsSounds_; }

 private:
  Inputs gatherInputs() const;
  void stepPose(const Inputs& in, float dt);
  void playSights(const std::string& clip);
  eng::Ref<eng::Camera> mainCam_, weapCam_;
  bool wasAiming_ = false;
  float bobPhase_ = 0;
  int sightsSounds_ = 0;
};

TORVANE_ENUM(zoomType, "hold", "toggle", "both")
