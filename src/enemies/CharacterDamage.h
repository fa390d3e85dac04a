#pragma once
// Damage, retaliation and death of an armed character (on its root, next to AI). Death takes one
// of three forms: a ragdoll that falls under physics (dropping a pick-up copy of its weapon), an
// animated death ("death_1" / "death_2"), or the swap to a prepared dead body that receives an
// impulse. Every death counts one kill into the running mission. The health bar above the head
// shows the hit points.
#include <string>
#include <vector>

#include "mission/GameLayers.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "player/WeaponHitReceiver.h"

namespace eng {
class MiniMapMarker;
class Rigidbody;
class Transform;
}  // namespace eng
class AI;
class FacingtoCanera;
class FPSPlayer;
class GP_manager;
class RemoveBody;

// A listener of the death event: an operation called by name on an object of the scene.
struct DieListener {
  eng::Ref<eng::Object> target;
  std::string operation;
  static void describe(eng::RecordBuilder<DieListener>& b);
};

class CharacterDamage : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(CharacterDamage, eng::Component)

 public:
  std::vector<DieListener> onDie;            // run once when the character dies
  eng::Ref<AI> AIComponent;                  // the same object's AI when empty
  eng::Ref<RemoveBody> RemoveBodyComponent;  // this object's, or the dead body's after a swap
  float hitPoints = 100.0f;
  float initialHitPoints = 100.0f;               // copied from hitPoints when enabled
  float attackForce = 2.75f;                     // impulse factor for the struck part on a ragdoll death
  eng::TemplateRef gunItem;                      // pick-up weapon dropped when it goes ragdoll
  eng::Ref<eng::Object> gunObj;                  // the weapon model in its hands
  eng::Ref<eng::Object> gunInst;                 // the dropped copy
  std::vector<eng::Ref<eng::Rigidbody>> bodies;  // the skeleton, gathered when enabled
  bool ragdollActive = false;
  bool ragdollState = false;
  eng::TemplateRef deadReplacement;  // prepared dead body for the swap death
  eng::Ref<eng::Object> dead;        // the placed dead body
  std::string dieSound;              // death cry (clip name)
  bool notParent = false;            // a swap death removes the parent object instead
  bool removeBody = false;           // let the body remover clear the dead body
  float bodyStayTime = 15.0f;        // seconds a dead body stays
  float gunStayTime = -1.0f;         // seconds a dropped weapon stays; 0 or less keeps it
  float sloMoDeathChance = 0;        // chance (0..1) of bullet time when the player kills
  bool sloMoBackstab = true;
  float sloMoDeathTime = 0.9f, sloMoBackstabTime = 0.9f;  // seconds of bullet time
  eng::Vec3 attackerPos2{0}, attackDir2{0};               // attacker position and direction of the last hit
  bool explosionCheck = false;                            // the last hit was a blast
  int raymask = layers::bit(layers::Characters);  // layers of the swap death's impulse cast
  eng::Ref<GP_manager> Ob_GPmanaer;                       // the mission controller, taken when enabled
  bool DoNotUsetRegdoll = false;                          // die by animation instead of ragdoll
  bool IsUseRandomAnimation = false;    // choose DoNotUsetRegdoll at random (one death in four animated)
  eng::Ref<eng::Object> Hostage;        // the hostage this character guards
  eng::Ref<eng::MiniMapMarker> MMIcon;  // its mini-map mark

  // ---- tuning ----
  float retaliateBelowFraction = 0.65f;       // turns on its attacker once hit points fall below this share
  float backstabMultiplier = 32.0f;           // damage factor of a melee blow from behind
  float pushDelay = 0.02f;                    // seconds from a ragdoll death to its push
  eng::Vec2 ragdollBlastImpulse{2.5f, 4.5f};  // random impulse range per body after a blast
  eng::Vec2 swapBlastImpulse{4.5f, 7.5f};     // the same for a swapped dead body
  float blastPointDrop = 2.5f;                // metres below the attacker that blast pushes come from
  float swapHitImpulse = 10.0f;               // impulse factor on the dead body's part struck by the cast
  float chestImpulse = 10.0f;                 // impulse on the dead body's "Chest" otherwise
  float swapCastRadius = 0.2f;                // metres
  float swapCastRange = 750.0f;               // metres
  float gunDropForward = 0.35f;               // metres the dropped weapon moves along the facing
  float markerRemoveDelay = 1.0f;             // seconds before the mini-map mark's object is removed
  float dieSoundMaxDistance = 500.0f;         // metres over which the positioned death cry is heard

  static void describe(eng::ClassBuilder<CharacterDamage>& c);

  void onEnable() override;
  void update() override;

  // WeaponHitReceiver: the whole hit goes to ApplyDamage; hits count while the AI is enabled.
  void takeHit(const WeaponHit& h) override {
    ApplyDamage(h.damage, h.direction, h.attackerPosition, h.attacker, h.byPlayer, h.explosion, h.body, h.bodyForce);
  }
  bool acceptsHits() const override;
  void ApplyDamage(float damage, const eng::Vec3& attackDir, const eng::Vec3& attackerPos,
                   eng::Transform* attacker, bool isPlayer, bool isExplosion, eng::Rigidbody* hitBody,
                   float bodyForce);

  void SetRagdollAnimation();
  void setpowerbar();
  void Die();
  void RagDollDie(eng::Rigidbody* hitBody, float bodyForce);

  // The bar on "powerbar/redbar", or nullptr.
  FacingtoCanera* healthBar() const;
  // The player (through the AI's link), or nullptr.
  FPSPlayer* player() const;

 private:
  void ApplyDamageAmount(float damage);  // by name: a hit from no one in particular
  void retaliate(eng::Transform* attacker, bool isPlayer);
  bool playerSwingingMelee() const;
  void flinch();
  void unregister();
  void switchRemover();
  void swapToDeadBody();
  void ragdollSwitch();
  eng::Routine pushRagdoll(eng::Ref<eng::Rigidbody> hitBody);
  eng::Vec3 blastDirection(const eng::Vec3& to) const;
};
