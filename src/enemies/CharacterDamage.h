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
  std::vector<DieListener> onDie;
  eng::Ref<AI> AIComponent;
  eng::Ref<RemoveBody> RemoveBodyComponent;  // this object's, or the dead body's after a swap
  float hitPoints = 100.0f;
  float initialHitPoints = 100.0f;               // copied from hitPoints when enabled
  float attackForce = 2.75f;
  eng::TemplateRef gunItem;
  eng::Ref<eng::Object> gunObj;
  eng::Ref<eng::Object> gunInst;                 // the dropped copy
  std::vector<eng::Ref<eng::Rigidbody>> bodies;  // the skeleton, gathered when enabled
  bool ragdollActive = false;
  bool ragdollState = false;
  eng::TemplateRef deadReplacement;
  eng::Ref<eng::Object> dead;        // the placed dead body
  std::string dieSound;
  bool notParent = false;
  bool removeBody = false;
  float bodyStayTime = 15.0f;
  float gunStayTime = -1.0f;
  float sloMoDeathChance = 0;
  bool sloMoBackstab = true;
  float sloMoDeathTime = 0.9f, sloMoBackstabTime = 0.9f;
  eng::Vec3 attackerPos2{0}, attackDir2{0};               // attacker position and direction of the last hit
  bool explosionCheck = false;                            // the last hit was a blast
  int raymask = layers::bit(layers::Characters);
  eng::Ref<GP_manager> Ob_GPmanaer;                       // the mission controller, taken when enabled
  bool DoNotUsetRegdoll = false;
  bool IsUseRandomAnimation = false;
  eng::Ref<eng::Object> Hostage;
  eng::Ref<eng::MiniMapMarker> MMIcon;

  // ---- tuning ----
  float retaliateBelowFraction = 0.65f;
  float backstabMultiplier = 32.0f;
  float pushDelay = 0.02f;
  eng::Vec2 ragdollBlastImpulse{2.5f, 4.5f};
  eng::Vec2 swapBlastImpulse{4.5f, 7.5f};
  float blastPointDrop = 2.5f;
  float swapHitImpulse = 10.0f;
  float chestImpulse = 10.0f;
  float swapCastRadius = 0.2f;
  float swapCastRange = 750.0f;
  float gunDropForward = 0.35f;
  float markerRemoveDelay = 1.0f;
  float dieSoundMaxDistance = 500.0f;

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
