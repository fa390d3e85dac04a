#pragma once
// State of an armed character (soldier or ally) as its damage and death code needs it: faction,
// current target and what the character knows about its attacker, its agent, animator and
// colliders, and the links to the player. This is the seed of the full behaviour machine (watch,
// patrol, attack with sight and hearing); until that exists the character stands where the scene
// put it and only reacts by retargeting when it is hurt.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace eng {
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
}  // namespace eng
class CharacterDamage;
class FPSRigidBodyWalker;

class AI : public eng::Component {
  TORVANE_COMPONENT(AI, eng::Component)

 public:
  // ---- scene settings ----
  bool spawned = false;                     // created by a spawner, which starts it
  int factionNum = 1;                       // 1 ally of the player, 2 enemy, 3 enemy of everyone
  bool ignoreFriendlyFire = false;          // does not turn on the player when the player hurts it
  bool huntPlayer = false;                  // goes straight for the player from the start
  float eyeHeight = 0.4f;                   // metres above the origin
  eng::Ref<eng::Object> objectWithAnims;    // the model; the character itself when empty
  float runSpeed = 6.0f, walkSpeed = 1.0f;  // agent speeds, metres per second
  float agentAcceleration = 60.0f;          // metres per second squared, set on the agent when enabled
  float attackedTimeAtEnable = -16.0f;      // seconds: "long ago" for the last-damage clock

  // ---- links gathered when enabled ----
  eng::Ref<eng::Object> playerObj;  // through the main camera's camera control
  eng::Ref<eng::Object> NPCMgrObj;  // "NPC Manager"
  eng::Ref<FPSRigidBodyWalker> FPSWalker;
  eng::Ref<eng::Component> PlayerWeaponsComponent;  // the player's weapon inventory, when present
  eng::Ref<CharacterDamage> CharacterDamageComponent;
  eng::Ref<eng::Component> NPCAttackComponent;    // its firing component, when present
  eng::Ref<eng::Component> NPCRegistryComponent;  // the registry of living characters, when present
  eng::Ref<eng::Component> NPCSpawnerComponent;   // the spawner that created it, when any
  eng::Ref<eng::NavMeshAgent> agent;
  eng::Ref<eng::Animator> AnimatorComponent;
  eng::Ref<eng::AudioSource> vocalFx;
  std::vector<eng::Ref<eng::Collider>> colliders;  // every collider below the character

  // ---- run-time state ----
  eng::Ref<eng::Object> target;    // current target (the player or another character)
  eng::Ref<AI> TargetAIComponent;  // the target when it is another character
  float targetEyeHeight = 0;       // aim height above the target's origin, metres
  bool playerAttacked = false;     // the player has attacked it
  bool playerIsBehind = false;     // the player stands behind it unnoticed
  bool damaged = false;            // has retaliated since its last attack ended
  float attackedTime = -16.0f;     // game time of the last damage, seconds
  int power = 100;                 // hit points mirrored from the damage component
  float speedAmt = 1.0f;           // the speed last chosen

  static void describe(eng::ClassBuilder<AI>& c);

  void onEnable() override;

  // Starts the character: for now it stands where it is, agent halted.
  void SpawnNPC();
  // The character's eye position in world space.
  eng::Vec3 eyePosition() const;

 private:
  void gatherLinks();
};
