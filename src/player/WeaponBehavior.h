#pragma once
// One weapon in the player's hands: a firearm (hit-scan rays), a launcher of pooled projectiles
// (grenades) or a melee weapon. Holds the weapon record (damage, range, fire rate, magazine and
// reserve, spread, recoil, reload timings), applies the store upgrades once when created, turns the
// trigger into shots by fire mode, paces them on the audio clock, traces each shot and hands the hit
// to whatever was struck, runs the reload and mirrors the ammunition to the process-wide state.
// Every value below is a default; the weapon templates in content set the real ones.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace eng {
class Animation;
class AudioSource;
class Light;
class MeshRenderer;
class ParticleSystem;
}  // namespace eng
class ArrowObject;
class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class PlayerWeapons;
class Ironsights;
class WeaponEffects;
class CameraControl;
class SmoothMouseLook;

// The weapon's tuning and state, grouped by what they drive. Content names every field flat
// ("kickUp", "shellForce"), as the weapon templates always have.
struct WeaponKickRecord {
  float kickUp = 7.0f, kickSide = 2.0f, kickRoll = 15.0f;
  bool kickRollState = false;
  float kickUpAmt = 0, kickSideAmt = 0, kickRollAmt = 20.0f;
  float kickBackAmtUnzoom = -0.025f, kickBackAmtZoom = -0.0175f;
  bool useViewClimb = false;
  float viewClimbUp = 1.0f, viewClimbSide = 1.0f, viewClimbRight = 0.75f;
  bool useRecoilIncrease = false;
  int shotsBeforeRecoil = 4;
  float viewKickIncrease = 1.75f, aimDirRecoilIncrease = 2.0f, randZkick = 0;
};

struct WeaponShellRecord {
  bool spawnShell = false;
  int shellRBPoolIndex = 0;
  eng::Ref<eng::Object> shellEjectPosition;
  eng::Vec3 shellEjectDirection{1, 0.4f, 0}, shellScale{1, 1, 1};
  float shellEjectDelay = 0, shellForce = 0.2f, shellUp = 0.75f, shellSide = 1.0f, shellForward = 0.1f;
  float shellRotateUp = 0.25f, shellRotateSide = 0.25f;
  int shellDuration = 5;
};

struct WeaponMuzzleRecord {  // muzzle flash and light, smoke, tracers
  eng::Ref<eng::Object> muzzleFlash, muzzleLightObj;
  eng::Ref<eng::ParticleSystem> muzzleSmokeParticles, barrelSmokeParticles;
  float muzzleFlashReduction = 6.5f, muzzleLightDelay = 0.1f, muzzleLightReduction = 100.0f;
  float muzzleLightIntensity = 2.5f;
  float smokeForward = 0.15f, barrelSmokeDuration = 0.35f, muzzleSmokeAlpha = 0.25f;
  int barrelSmokeShots = 5;
  bool useBarrelSmoke = true, useMuzzleSmoke = true, useTracers = true;
  float tracerDist = 4.0f, tracerDistSwim = 1.0f;
};

struct WeaponMeleeRecord {
  float meleeSwingDelay = 0;
  bool offhandMeleeAttack = false;
  float meleeAttackTime = 0.3f, offhandMeleeDelay = 0.15f, offhandMeleeRange = 1.5f,
        offhandMeleeDamage = 100.0f;
  bool allowDownwardMelee = true, meleeIfNoAmmo = false;
  float lastMeleeTime = -16.0f;
  bool meleeBlendState = false, meleeActive = false, dropWillDupe = false;
};

struct WeaponZoomRecord {  // aiming and blocking
  bool canZoom = true, zoomIsBlock = false, hitCancelsBlock = true, shootFromBlock = false,
       onlyBlockMelee = false;
  float blockDefenseAmt = 0.5f, blockCoverage = 0.45f;
  float zoomFOV = 55.0f, zoomFOVDz = 53.0f, zoomSensitivity = 0.3f;
  float strafeSideZoom = 0;
};

class WeaponBehavior : public eng::Component {
  TORVANE_COMPONENT(WeaponBehavior, eng::Component)

 public:
  // ---- links (gathered when created / drawn) ----
  eng::Ref<eng::Object> playerObj, weaponObj, weaponMesh, weaponDropObjRef;
  eng::TemplateRef weaponDropObj;
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
  eng::Ref<Ironsights> IronsightsComponent;
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  eng::Ref<InputControl> InputComponent;
  eng::Ref<SmoothMouseLook> MouseLookComponent;
  eng::Ref<WeaponEffects> WeaponEffectsComponent;
  eng::Ref<CameraControl> CameraControlComponent;
  eng::Ref<eng::Animation> AnimationComponent, WeaponAnimationComponent, CameraAnimationComponent;
  eng::Ref<eng::Object> mainCamObj;

  // ---- identity ----
  bool haveWeapon = false, cycleSelect = true, droppable = true, addsToTotalWeaps = true;
  int weaponNumber = 0;

  // ---- ammunition ----
  int ammo = 150;
  bool IsGarnade = false;
  int bulletsLeft = 0;
  int bulletsPerClip = 30;
  int bulletsToReload = 50;
  int maxAmmo = 999;

  // ---- damage ----
  int damage = 10;
  float damageAmt = 0;
  int force = 200;
  float range = 100.0f;
  float rangeAmt = 0;

  // ---- rate and count ----
  float fireRate = 0.097f;
  int projectileCount = 1;
  int hitCount = 0;

  // ---- projectiles ----
  int projectilePoolIndex = 0;
  float projSpawnForward = 0.5f;
  float arrowVisibleDelay = 0.2f;
  float projectileForce = 0;
  bool pullProjectileForce = false;
  float minimumProjForce = 1.5f, projectileForceAmt = 0, projRotUp = 0, projRotSide = 0;

  // ---- throw and draw ----
  bool fireOnRelease = false, fireOnReleaseState = false, doReleaseFire = false;
  bool useWeaponKick = true;
  float pullTime = 0.5f, pullTimer = 0, releaseTime = 0.5f, releaseTimer = 0, maxHoldTime = 3.0f;
  float fireHoldTimer = 0, fireHoldMult = 0, pullBackAmt = 0;
  bool pullAnimState = false, releaseAnimState = false;
  float fuseTime = 2.0f;

  // ---- fire modes ----
  bool fireModeSelectable = false, fireModeState = false, semiAuto = false, semiState = false;
  bool burstFire = false, burstAndAuto = false;
  int burstShots = 3;
  bool burstState = false;
  int burstShotsFired = 0;
  bool burstHold = false, silentShots = false, initialSilentShots = false;
  bool fireableUnderwater = true, waterFireState = false;

  // ---- kind ----
  bool unarmed = false, doReload = true, nonReloadWeapon = false, swingSide = false;
  float shootStartTime = -16.0f;
  bool showAimingCrosshair = true, showZoomedCrosshair = false;
  bool PistolSprintAnim = false;
  bool verticalWeapon = false;

  WeaponMeleeRecord melee;
  WeaponZoomRecord zoom;
  WeaponMuzzleRecord muzzle;
  WeaponKickRecord kick;
  WeaponShellRecord shell;

  // ---- poses (metres, weapon holder space) ----
  eng::Vec3 weaponUnzoomPosition{0.2f, -0.21f, 0.55f}, weaponZoomPosition{0, -0.1f, 0.35f};
  eng::Vec3 weaponSprintPosition{0.1f, -0.3f, 0.3f};
  float weaponCrouchYPosition = -0.22f;
  eng::Vec3 weaponSprintRotation{10, -40, 0};

  // ---- animation speeds ----
  float fireAnimSpeed = 1, fireAnimFadeSpeed = 0.05f, meleeAnimSpeed = 1, PullAnimSpeed = 1;

  // ---- spread ----
  float shotSpread = 0, shotSpreadAmt = 0;

  // ---- masks ----
  int bulletMask = ~0;
  int liquidMask = ~0;  // bulletMask without the water-surface layer, made when created

  // ---- state ----
  bool canShoot = true, shooting = false, sprintAnimState = false, sprintState = false;
  float recoveryTime = -16.0f;  // moment the last sprint ended
  float horizontal = 0, vertical = 0;
  int bulletsNeeded = 0, bulletsReloaded = 0, bulletsJustFired = 0;
  float reloadTime = 1.75f, reloadStartTime = -16.0f;
  bool reloadState = false, sprintReloadState = false;
  float reloadEndTime = -16.0f, reloadAnimSpeed = 1.15f, shellRldAnimSpeed = 0.7f, readyAnimSpeed = 1.0f;
  float readyTime = 0.6f, offhandThrowReadyMod = 0.4f, readyTimeAmt = 0.6f;
  bool isOffhandThrow = false;
  float recoveryTimeAmt = 0.4f, startTime = -16.0f;
  float reloadLastTime = 1.2f, reloadLastStartTime = -16.0f;
  bool lastReload = false, cantFireState = false;

  // ---- aim ----
  eng::Ref<eng::Object> shotOrigin;
  eng::Vec3 origin{0}, direction{0, 0, 1}, weaponLookDirection{0, 0, 1}, lookDirection{0, 0, 1};
  float shotOriginDist = 0.5f;




  // ---- audio (clip names of the audio library) ----
  std::string fireSnd, meleeSnd, reloadSnd, reloadLastSnd, noammoSnd, readySnd, pullSnd, blockSound;
  float fireVol = 0.9f;
  double nextFireTime = 0, schedulingTime = 0.1, lastFireTime = -16.0, firingPauseMinimumTime = 0.05;
  bool curAutofireAsource = false;
  float firePitch = 1;
  double time = 0, oldTime = -1;
  bool audioDisabled = false;

  // ---- weapon light ----
  bool useLight = false, lightOn = false;
  eng::Ref<eng::Object> lightBaseObj;

  eng::Ref<eng::Component> Ob_GPmanaer;  // the mission controller, or none

  static void describe(eng::ClassBuilder<WeaponBehavior>& c);

  void awake() override;
  void update() override;
  void onDisable() override;

  // ---- operations ----
  void InitializeWeapon();
  void Fire();
  eng::Routine FireOneShot();
  void HitObject(const eng::RaycastHit& hit, const eng::Vec3& directionArg, bool isSecondCast);
  eng::Vec3 SprayDirection();
  void WeaponKick();
  bool CheckForReload();
  eng::Routine Reload();
  void CancelWeaponPull();
  void MuzzFlash();
  eng::Routine SpawnShell();
  void PlayerAltAutoFireSources(double playTime);

  // ---- the rules, exposed for the inventory, the sights and tests ----
  // Store upgrade: base value at level L (grenade: the level is "upgradegrenade", which already adds
  // a tenth at 1); truncated toward zero.
  static int upgradedValue(int base, int level, bool grenade);
  // The profile key of the weapon's upgrade level: "upgrade" + (weaponNumber - 2).
  static std::string upgradeKey(int weaponNumber);
  // Fills a magazine from the reserve as far as it goes.
  static void fillMagazine(int& bulletsLeft, int bulletsPerClip, int& ammo);
  // Applies the store upgrades from the profile (once, when created).
  void applyUpgrades();
  // The trigger logic and fire modes for one frame.
  void triggerStep(bool fireHeld, bool firePress, float now);
  // The audio-clock pacing of one shot attempt at clock value t; true when a shot is made
  // now. `timeScale` and `now` (game seconds) gate slow motion.
  bool paceShot(double t, float timeScale, float now);
  // The clock Fire() paces on: the audio clock, or game time while the audio clock stands still.
  double fireClock() const;
  // Interrupts a running reload (sprint, hidden weapon, fire held on a shell weapon).
  void interruptReload(bool bySprint);
  void startReload();
  bool isMelee() const { return melee.meleeSwingDelay > 0 || melee.meleeActive; }
  bool isReady(float now) const;
  bool reloading() const;
  void setReloading(bool on);
  // Rounds fired this frame (shots made by Fire) since creation, for tests and the report.
  int shotsMade() const { return shotsMade_; }
  int noAmmoClicks() const { return noAmmoClicks_; }
  // Called by the hit logic; receives the struck object and the damage (tests observe it).
  int damagesDealt() const { return damagesDealt_; }

 private:
  void gatherLinks();
  void setMuzzleFlashReduction();
  // The steps of update(), in order.
  struct Trigger {
    bool held, press;
  };
  void followShotClock();
  void readInputState(float now);
  void tellPlayer();
  Trigger readTrigger(const InputControl* in) const;
  void switchFireMode(bool pressed);
  void pullAndRelease(bool fireHeld, float now);
  void toggleLight(bool pressed);
  void stopWhenDead();
  void releaseTrigger(bool fireHeld);
  void emptyClick(bool firePress, bool fireHeld);
  void sprintRules(float now, bool fireHeld);
  void reloadRules(float now, bool fireHeld, bool reloadPress);
  void quickMelee(float now, bool meleePress, bool firePress);
  void muzzleFade(float dt, float now);
  void mirrorAmmo();
  void playClip(const std::string& clip, float volume = 1, float pitch = 1, int source = 1);
  void playAnim(eng::Animation* a, std::string_view clip, float speed, float fade, bool rewind = false);
  bool underwaterBlocked() const;
  bool walkerSprinting() const;
  void fireRay(const eng::Vec3& dir);
  void fireMelee(const eng::Vec3& dir);
  void fireProjectile(const eng::Vec3& dir);
  void launchArrow(ArrowObject& arrow);
  eng::Transform* cameraTransform() const;
  float capsuleRadius() const;

  eng::Ref<eng::AudioSource> firefx_, otherfx_, autoFire1_, autoFire2_;
  eng::RoutineId shotRoutine_, reloadRoutine_;
  bool upgraded_ = false;
  bool clickArmed_ = true, waterClickArmed_ = true, fireModeArmed_ = true;
  bool offhandPulled_ = false;  // this draw's off-hand throw has begun its pull
  bool prevFireHeld_ = false, prevSprintAnim_ = false;
  bool reloadFromSprint_ = false, localReloading_ = false;
  float muzzleAlpha_ = 0, muzzleLight_ = 0, lastShotTime_ = -16.0f, barrelSmokeUntil_ = -16.0f;
  int shotsMade_ = 0, noAmmoClicks_ = 0, damagesDealt_ = 0;
  double lastClockSample_ = -1;
  bool clockStalled_ = true;
};
