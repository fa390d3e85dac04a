#pragma once
// What a weapon's hit can reach on the object struck. Enemies, objectives and props implement this
// next to their component (class X : public eng::Component, public WeaponHitReceiver) and say which
// receiver they are; the weapons, arrows and enemy shots then hand a hit over without knowing the
// receiver's class. A receiver that does not implement it is still reached by its class name and
// operation name when the operation takes at most one argument (ApplyDemange, HeadShotf, Die,
// FireAtComputer, Attack, ApplyDamage(damage) of props).
#include <string_view>

#include "platform/core/Math.h"

namespace eng {
class Object;
class Transform;
class Rigidbody;
}  // namespace eng

class WeaponHitReceiver {
 public:
  enum class Role {
    CharacterDamage,  // an armed character's body
    LocationDamage,   // one body part of an armed character
    Hostage,
    AI_For_Zombie,
    HeadShoot,        // a zombie's head
    ComputerDestroy,  // an objective computer
    Suicide,          // the bomber
    AppleFall,
    BreakableObject,
    ExplosiveObject,
    MineExplosion,
  };

  virtual ~WeaponHitReceiver() = default;
  virtual Role hitRole() const = 0;
  // CharacterDamage / LocationDamage: whether the character's AI is enabled (hits count only then).
  virtual bool hitAIEnabled() const { return true; }

  // CharacterDamage (all arguments), LocationDamage (the first six) and props (damage only).
  virtual void ApplyDamage(float /*damage*/, const eng::Vec3& /*attackDir*/, const eng::Vec3& /*attackerPos*/,
                           eng::Transform* /*attacker*/, bool /*isPlayer*/, bool /*isExplosion*/,
                           eng::Rigidbody* /*hitBody*/, float /*bodyForce*/) {}
  virtual void ApplyDemange(float /*damage*/) {}  // AI_For_Zombie
  virtual void HeadShotf(float /*damage*/) {}     // HeadShoot
  virtual void Die() {}                           // Hostage
  virtual void FireAtComputer() {}                // ComputerDestroy
  virtual void Attack() {}                        // Suicide

  static const char* roleName(Role r);
  // The receiver of that role on the object (first found), or nullptr.
  static WeaponHitReceiver* find(const eng::Object& obj, Role role);
  // Calls the role's one-argument (or no-argument) operation: through the interface when the object
  // has it, else by class name and operation name. True when a receiver took the call.
  static bool deliver(eng::Object& obj, Role role, float damage);
  // The object or its nearest ancestor with a receiver of the role (either way), or nullptr: a
  // hostage's collider may sit below it, and the mission content groups objects under a root.
  static eng::Object* nearestWith(eng::Object& obj, Role role);
  // Whether the object has a receiver of the role (either way).
  static bool has(const eng::Object& obj, Role role);
};
