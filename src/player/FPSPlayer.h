#pragma once
// The player's hit points and everything that changes them: damage with body armour and melee
// block, healing, optional regeneration, hunger and thirst, the feedback of a hit (pain flash, pain
// sound, camera jolt), death and the hand-over to the mission controller. Also the zoom button (the
// aiming-down-sights state every weapon reads), bullet time, the crosshair and hit marker, and the
// use ray that collects pick-ups and commands friendly characters.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/core/Value.h"

namespace eng {
class Collider;
class Transform;
class ScreenOverlay;
}  // namespace eng
class InputControl;
class FPSRigidBodyWalker;
class SmoothMouseLook;
class CameraControl;
class HealthText;

// What the player needs to know about the weapon in hand and the sights. The weapon inventory, the
// weapon and the sights keep it current; with no weapons it describes bare hands that can aim.
struct PlayerWeaponState {
  enum class ZoomMode { Hold, Toggle, Both };
  ZoomMode zoomMode = ZoomMode::Both;
  bool canZoom = true, reloading = false, lastReload = false, switching = false;
  bool zoomIsBlock = false, onlyBlockMelee = false, hitCancelsBlock = false;
  float blockDefenseAmt = 0, blockCoverage = 0, fireRate = 0, lastShotTime = -10.0f;
  float meleeSwingDelay = 0;
  bool meleeActive = false, unarmed = false, showZoomedCrosshair = false, showAimingCrosshair = true;
  bool deadzoneZooming = false, deadzoneLooking = false, swayLeadingMode = false;
  bool shellReload = false;
  float reloadLastTime = 0, reloadLastStartTime = -10.0f;
};

class FPSPlayer : public eng::Component {
  TORVANE_COMPONENT(FPSPlayer, eng::Component)

 public:
  // ---- links (gathered when created) ----
  eng::Ref<InputControl> InputComponent;
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  eng::Ref<SmoothMouseLook> MouseLookComponent;
  eng::Ref<CameraControl> CameraControlComponent;
  eng::Ref<eng::Component> IronsightsComponent, PlayerWeaponsComponent, WeaponEffectsComponent;
  eng::Ref<eng::Component> WeaponBehaviorComponent, NPCRegistryComponent, AIComponent;
  eng::Ref<eng::Object> NPCMgrObj, weaponCameraObj, weaponObj, mainCamObj;
  PlayerWeaponState weapon;

  // ---- HUD templates and their instances ----
  eng::TemplateRef painFadeObj, levelLoadFadeObj, healthGuiObj, helpGuiObj, CrosshairGuiObj, hitmarkerGuiObj;
  eng::Ref<eng::Object> healthGuiObjInstance, helpGuiObjInstance, CrosshairGuiObjInstance,
      hitmarkerGuiObjInstance;
  eng::Ref<HealthText> HealthText1;  // HealthText in the table: the read-out instance's text

  // ---- crosshair ----
  float crosshairSize = 0.035f;
  float hitTime = -10.0f;        // moment of the last successful hit
  float hitMarkerTime = 0.3f;
  bool hitMarkerState = false;
  bool removeTemplateRoot = true;

  // ---- vitals ----
  float hitPoints = 100.0f, maximumHitPoints = 200.0f;
  float hitPointsClamp = 100.0f;
  bool showHealth = true, showAmmo = true, showHpUnderZero = true, invulnerable = false,
       regenerateHealth = false;
  float maxRegenHealth = 100.0f, healthRegenDelay = 7.0f, healthRegenRate = 25.0f, timeLastDamaged = 0;
  float lowHealthRed = 25.0f, lowHealthYellow = 40.0f;

  // ---- hunger and thirst ----
  bool usePlayerHunger = false;
  float maxHungerPoints = 100.0f, hungerInterval = 7.0f, hungerPoints = 0, lastHungerTime = 0,
        lastStarveTime = 0;
  float starveInterval = 3.0f, starveDmgAmt = -5.0f;
  bool usePlayerThirst = false;
  float maxThirstPoints = 100.0f, thirstInterval = 7.0f, thirstPoints = 0, lastThirstTime = 0,
        lastThirstDmgTime = 0;
  float thirstDmgInterval = 3.0f, thirstDmgAmt = -5.0f;

  // ---- feedback ----
  bool allowBulletTime = true, showHelpText = true;
  float gotHitTimer = -1.0f;
  eng::Color PainColor{0.221f, 0, 0, 0.44f};
  std::string painTexture;
  float painFlashTime = 0.75f;
  float painAlphaPerDamage = 0.5f;
  float painBigDamage = 30.0f, painBigBelowHealth = 40.0f;
  float painSoundGapMin = 0.5f, painSoundGapMax = 0.75f;
  float painScreenKickAmt = 0.016f, joltMaxFraction = 0.15f, joltBlockedFraction = 0.025f;
  float bulletTimeSpeed = 0.35f, sloMoMoveSpeed = 2.0f, bulletTimeGlide = 3.0f, pausedTime = 0;
  bool bulletTimeActive = false, bullettimefxstate = false;
  float initialFixedTime = 0.02f;
  float deathDelay = 1.0f;
  float levelFadeTime = 2.0f;

  // ---- use action ----
  float usePressTime = 0, useReleaseTime = -8.0f, useWindow = 0.4f;
  bool useState = false, pressButtonUpState = false;
  eng::Ref<eng::Collider> objToPickup;
  // The line under the crosshair while the use ray rests on a pick-up ("Use: pick up Shotgun").
  eng::Ref<eng::Object> usePromptObj;
  float usePromptFontSize = 20;
  eng::Color usePromptColor{1, 1, 1, 0.9f};

  // ---- zoom ----
  bool zoomBtnState = true;
  float zoomStopTime = 0;
  bool zoomed = false;
  float zoomStart = -2.0f;
  bool zoomStartState = false;
  float zoomEnd = 0;
  bool zoomEndState = false;
  float zoomDelay = 0.4f;
  float zoomDelayBoth = 0.4f, zoomDelayToggle = 999.0f;
  bool dzAiming = false, blockState = false;

  // ---- reticles ----
  bool crosshairEnabled = true, crosshairVisibleState = true, crosshairTextureState = false,
       useSwapReticle = true;
  eng::Color pickupReticleColor = eng::Color::white(), reticleColor = eng::Color::white(),
             hitmarkerColor = eng::Color::white();
  float crosshairAlpha = 0;  // the alpha chosen this frame

  // ---- rays ----
  int rayMask = ~0;
  float reachDistance = 2.1f;
  bool raycastCrosshair = false, pickUpBtnState = true, restarting = false;
  float moveCommandedTime = -10.0f;
  float moveOrderGap = 0.5f;        // seconds between two move orders
  float moveOrderRange = 500.0f;    // metres the move order's ray looks for the ground
  // The allies' registry listens here for the player's move orders (the point on the ground).
  std::function<void(const eng::Vec3&)> onMoveOrder;

  // ---- sounds (clip names; scene data) ----
  std::string painLittle, painBig, painDrown, gasp, catchBreath, die, dieDrown, jumpfx;
  std::string enterBulletTimeFx, exitBulletTimeFx, hitMarker;
  eng::Ref<eng::Object> blockParticles;
  float blockParticlesPos = 0.5f;

  // ---- state ----
  bool canBackstab = false;
  bool menuDisplayed = false, paused = false;
  bool handlePause = true;
  float menuTime = 1, pauseTime = 1;
  eng::Ref<eng::Component> Ob_GPmanaer;  // the mission controller, or none

  static void describe(eng::ClassBuilder<FPSPlayer>& c);

  void awake() override;
  void update() override;
  void lateUpdate() override;

  // ---- operations ----
  void ApplyDamage(float damage, eng::Transform* attacker = nullptr, bool isMeleeAttack = false);
  // The AI of an ally the player may order (found above the struck part), or nullptr.
  static eng::Component* commandableCharacter(eng::Object& struck);
  // QA and scenario scripts: a player who takes hits without losing hit points.
  void SetInvulnerable(bool on) { invulnerable = on; }
  // QA and scenario scripts: "x z yaw pitch" (metres, degrees; looking down is a positive pitch)
  // puts the player there at its current height, still, looking that way. False when malformed.
  bool Teleport(std::string where);
  void ApplyDamageAmount(float damage) { ApplyDamage(damage, nullptr, false); }  // by name
  // Message-style call: exactly three values (damage, attacker object or none, melee flag). False
  // (with a log line, nothing changed) otherwise.
  bool ApplyDamageEmerald(const std::vector<eng::Value>& args);
  void HealPlayer(float healAmt, bool isHungryThirsty = false);
  void HealAmount(float healAmt) { HealPlayer(healAmt, false); }  // by name
  void UpdateHunger(float amount);
  void UpdateThirst(float amount);
  void UpdateHitTime();
  void ActivateBulletTime(float duration);
  void Die();
  // Back to life after a death (the revive reward): hit points, view and looking come back.
  // Nothing happens while alive.
  void Revive(float hitPointsAfter);
  void gameover();
  void RestartMap();
  void UpdateReticle(bool reticleType);

  // ---- rules, exposed for tests and the other player code ----
  // The jolt mapping of a random whole number in -100..100: 1..49 -> 50, -49..-1 -> -50, else unchanged.
  static int joltAngle(int r);
  // Fraction of the jolt applied for a hit.
  float joltFraction(float damage, bool blocked, bool zoomedNonBlocking) const;
  // The clip a hit would play, or "", ignoring the time gate.
  std::string painSoundFor(float damage, bool blocked) const;
  // The zoom button step (B.8, B.9) for this frame.
  void zoomStep(bool zoomHeld, float now, float timeScale);
  // The bullet-time step (B.3) for this frame.
  void bulletTimeStep(bool togglePressed, float dt);
  bool isDead() const { return hitPoints < 1; }
  // The mission is being played: game time runs, no panel is up, the intro is over and the player lives.
  bool inPlay() const;
  // Sounds played so far (clip names, in order), for tests and the report.
  const std::vector<std::string>& playedSounds() const { return played_; }
  eng::Color healthTextColor() const;

 private:
  eng::Routine bulletTimeRoutine(float duration);
  void gatherLinks();
  void makeHud();
  void refreshReadout();
  void reportHealth();
  void sendController(const char* op, const eng::Value& arg = {});
  void playSound(const std::string& clip, int source = 0);
  void painFlash(const eng::Color& c, float length);
  void cameraJolt(float damage, bool blocked);
  void useRay(float now);
  // Step 4 of the use ray: a press with nothing in reach sends the following allies there.
  void moveOrder(InputControl* in, float now);
  void showUsePrompt();
  void updateCrosshair(float now);
  void sniperZoomChanged(bool zoomedNow);

  std::vector<std::string> played_;
  bool gameoverPending_ = false;
  eng::Ref<eng::Object> deathCover_;  // the cover laid over the view on death
  bool prevUseHold_ = false;
  std::string usePrompt_, shownPrompt_;
  bool prevZoomedForStop_ = true;
  int lastScreenWidth_ = 0;
  float bulletTimeStarted_ = 0;
};
