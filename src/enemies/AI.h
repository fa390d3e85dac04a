#pragma once
// An armed character (soldier or ally). It runs on routines, not per-frame code: a behaviour
// routine (stand watch, patrol or attack) passes every 0.3 s, a footstep routine and a model-yaw
// routine run beside it, and a turning routine runs while it turns toward a target. It sees with a
// ray from its eyes, hears the player's unsilenced shots and other characters' fights, chooses its
// targets among the player and the registered characters by faction, and fires through NPCAttack.
// Allies (faction 1) follow the player's orders: follow, stay, move there.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/core/RunReport.h"
#include "platform/physics/Physics.h"

namespace eng {
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
}  // namespace eng
class CharacterDamage;
class FPSRigidBodyWalker;
class NPCAttack;
class NPCRegistry;
class NPCSpawner;
class PlayerWeapons;
class WaypointGroup;
class WeaponBehavior;

class AI : public eng::Component {
  TORVANE_COMPONENT(AI, eng::Component)

 public:
  // ---- links (taken when enabled, or set by the spawner) ----
  bool spawned = false;
  eng::Ref<eng::Object> playerObj;
  eng::Ref<eng::Object> NPCMgrObj;  // "NPC Manager"
  eng::Ref<FPSRigidBodyWalker> FPSWalker;
  eng::Ref<NPCAttack> NPCAttackComponent;
  eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
  eng::Ref<WeaponBehavior> WeaponBehaviorComponent;  // the player's weapon in hand, refreshed by hearing
  eng::Ref<CharacterDamage> CharacterDamageComponent;
  eng::Ref<NPCSpawner> NPCSpawnerComponent;
  eng::Ref<NPCRegistry> NPCRegistryComponent;
  eng::Ref<AI> TargetAIComponent;  // the target when it is another character
  eng::Ref<eng::NavMeshAgent> agent;
  std::vector<eng::Ref<eng::Collider>> colliders;  // every collider below the character
  bool collisionState = false;                     // its colliders already ignore the player's capsule
  eng::Ref<eng::Animator> AnimatorComponent;
  bool useMecanim = false;
  eng::Ref<eng::Object> objectWithAnims;

  // ---- scene settings ----
  float randomSpawnChance = 1.0f;
  float runSpeed = 6.0f, walkSpeed = 1.0f;
  float speedAmt = 1.0f;                    // the speed last chosen
  float lastRunTime = 0;                    // when it last started running after the player
  float idleYaw = 0, movingYaw = 0, yawAmt = 0;  // model yaw offsets, degrees
  int factionNum = 1;
  bool ignoreFriendlyFire = false;
  bool playerAttacked = false;                   // the player has attacked it
  float attackedTime = -16.0f;                   // game time of the last damage, seconds
  eng::Vec3 upVec{0, 1, 0};
  bool huntPlayer = false;
  bool patrolOnce = false;
  bool walkOnPatrol = true;
  eng::Ref<eng::Object> curWayPoint;
  eng::Ref<WaypointGroup> waypointGroup;
  int firstWaypoint = 1;
  bool standWatch = false;
  bool followPlayer = false;
  bool followOnUse = false;
  bool leadPlayer = false;
  bool orderedMove = false;   // moving to an ordered position at run speed
  bool animInit = false, animInitialized = false;  // pacing latch
  float commandedTime = -1.0f, talkedTime = -1.0f;
  bool countBackwards = false;
  float pickNextDestDist = 2.5f;
  eng::Vec3 startPosition{0};     // home position
  float spawnTime = 0;            // when it started; blind for a second after
  float vocalVol = 0.7f;
  std::string stayFx1, stayFx2, followFx1, followFx2, moveToFx1, moveToFx2, jokeFx, jokeFx2;
  int jokeActivate = 33;
  float jokePlaying = 0;  // when the joke last started
  int jokeCount = 0;
  std::vector<std::string> tauntSnds;
  bool cancelAttackTaunt = false;
  float lastTauntTime = 0, tauntDelay = 2.0f, tauntChance = 0.5f, tauntVol = 0.7f;
  std::vector<std::string> alertSnds;
  float alertVol = 0.7f;
  bool alertTaunt = false;  // the alert call of this attack has played
  eng::Ref<eng::AudioSource> vocalFx, footstepsFx;
  std::vector<std::string> footSteps;
  float footStepVol = 0.5f, walkStepTime = 1.0f, runStepTime = 1.0f;
  float stepInterval = -1.0f;                                         // current; -1 standing
  float shootRange = 15.0f;
  float attackRange = 30.0f;
  float listenRange = 30.0f;
  float attackRangeAmt = 30.0f;  // effective range (six times attackRange for 6 s after damage)
  float sneakRangeMod = 0.4f;
  float shootAngle = 3.0f;
  float delayShootTime = 0.35f;
  float eyeHeight = 0.4f;

  // ---- perception and attack state ----
  eng::Ref<eng::Object> target;
  bool targetVisible = false;
  eng::Vec3 targetPos{0};
  float targetDistance = 0;
  eng::Vec3 targetDirection{0};
  float attackTime = -16.0f;  // end of the current attack animation
  bool turning = false, cancelRotate = false;
  std::vector<eng::RaycastHit> hits;
  bool sightBlocked = false, playerIsBehind = false;
  float targetEyeHeight = 0;   // aim height above the target's origin
  bool pursueTarget = false;   // the target is the player's lean object
  eng::Vec3 lastVisibleTargetPosition{0};
  float timeout = 0;           // the attack continues without sight until then
  bool heardPlayer = false, heardTarget = false;
  bool damaged = false;        // has retaliated since the last attack ended
  int searchMask = 1059841;
  eng::RaycastHit attackHit;
  int power = 100;
  eng::TemplateRef AttackEffect;
  eng::Ref<eng::Object> AttackEffectPosition;

  // ---- rule numbers ----
  float agentAcceleration = 60.0f;
  float attackedTimeAtEnable = -16.0f;
  float passInterval = 0.3f;
  float blindAfterSpawn = 1.0f;
  float attackTimeoutSeconds = 6.0f;
  float damagedRangeFactor = 6.0f;
  float behindDot = -0.45f;
  float attackAnimLength = 2.0f;
  float turnSpeedAttack = 20.0f, turnSpeedCommand = 10.0f, turnTime = 2.0f;
  float maxYawRate = 180.0f;
  float heardShotWindow = 2.0f;
  float dropQuietTime = 2.5f;
  float commandGap = 0.5f;

  static void describe(eng::ClassBuilder<AI>& c);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // ---- operations ----
  void SpawnNPC();
  // Behaviour routines: one pass every passInterval seconds (or the next frame by the pacing latch).
  eng::Routine StandWatch();
  eng::Routine Patrol();
  eng::Routine AttackTarget();
  // A hunter's attack, started again whenever it ends.
  eng::Routine Hunt();
  bool CanSeeTarget();
  void Shoot();
  void attackeffectf();
  void SearchTarget(eng::Vec3 position);
  void TravelToPoint(eng::Vec3 position);
  void SetSpeed(float speed);
  void RotateTowards(eng::Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  eng::Object* PickNextWaypoint(eng::Object* currentWaypoint, int curWaypointNumber);
  void CommandNPC();
  void GoToPosition(eng::Vec3 position, bool runToPos);
  void ChangeFaction(int factionChange);

  // The move-order acknowledgement: non-positional, pitch 0.94..1.
  void playVoiceFlat(const std::string& clip) { playVoice(clip, vocalVol, false); }

  // ---- queries ----
  eng::Vec3 eyePosition() const;
  bool targetIsPlayer() const;       // the player or the player's lean object
  bool hasLiveTargetAI() const;      // the target is a character whose AI still runs
  bool attacking() const;            // an attack animation is still playing
  float playerAimHeight() const;     // a quarter of the player's capsule
  // Whether the character's navmesh error was logged (it stays inert then).
  bool inert() const { return inert_; }
  // Lost its random spawn chance: it is being removed and starts nothing.
  bool removedBeforeStart() const { return removed_; }
  // Which behaviour routine runs now: "watch", "patrol", "attack", "hunt" (between a hunter's
  // attacks), or "" (none).
  const std::string& behaviour() const { return behaviour_; }

 private:
  void gatherLinks();
  void linkPlayer();
  void addVoices();
  void registerSelf();
  eng::Object* leanObject() const;
  float capsuleHeight() const;
  void targetPlayer();
  void targetPlayerLean();
  void pace();
  void updateAttackRange();
  void ignorePlayerCapsule();
  bool hearPlayer(float d);
  bool blockedBy(const eng::RaycastHit& h) const;
  bool isOwnCollider(const eng::Collider* c) const;
  bool isPartOfTarget(const eng::Collider* c) const;
  void idle(const char* logLine, bool onlyUnlessAttacking);
  void stepTowardPlayer();
  void giveUp();
  void resetAttack();
  void playVoice(const std::string& clip, float vol, bool spatial);
  void playRandomVoice(const std::vector<std::string>& clips, float vol);
  void tauntAndAlert();
  eng::Routine footstepRoutine();
  eng::Routine spawnAfterBake();
  eng::Routine yawRoutine();
  eng::Routine rotateRoutine(eng::Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  void startBehaviour(const char* which);
  void setBehaviour(const char* which);
  void noteWaypoint(const eng::Object& wp);
  void report(const char* what, eng::RunReport::Field value) const;
  void reportOnce(const char* what, bool& done) const;

  bool inert_ = false;
  bool removed_ = false;  // lost its random spawn chance: removed before it joined the registry
  bool registered_ = false;
  std::string behaviour_;
  std::string route_;  // names of the waypoints reached
  struct {
    bool seen = false, heard = false, attack = false, shot = false;
  } reported_;
  eng::RoutineId behaviourId_, turnId_;
};
