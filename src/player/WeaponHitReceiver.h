#pragma once
// What a weapon's hit can reach on the object struck. A component that takes hits implements this
// next to its class (class X : public eng::Component, public WeaponHitReceiver) and applies a hit in
// its own way (damage to a character, a headshot, a hostage's death, a prop wearing down). Who is
// reached on which layer is the hitting side's rule (weapons, blasts, enemy shots); it names the
// receiver by its component class. A component that does not implement the interface is still
// reached by its class name and an operation name when the operation takes at most one argument.
#include <string_view>

#include "platform/core/Math.h"

namespace eng {
class Object;
class Transform;
class Rigidbody;
}  // namespace eng

// One hit as the hitting side hands it over.
struct WeaponHit {
  float damage = 0;
  eng::Vec3 direction{0};         // of the shot; zero for a blast
  eng::Vec3 attackerPosition{0};  // where it came from
  eng::Transform* attacker = nullptr;
  bool byPlayer = false, explosion = false;
  eng::Rigidbody* body = nullptr;  // the body part struck, if any
  float bodyForce = 0;
};

class WeaponHitReceiver {
 public:
  virtual ~WeaponHitReceiver() = default;
  // The one entry point: the receiver applies the hit.
  virtual void takeHit(const WeaponHit& hit) = 0;
  // False while hits do not count (an armed character whose AI is switched off).
  virtual bool acceptsHits() const { return true; }
  // The component class this receiver stands for; empty: its own class.
  virtual std::string_view receiverName() const { return {}; }

  // The receiver on the object that stands for the component class `className`, or nullptr.
  static WeaponHitReceiver* find(const eng::Object& obj, std::string_view className);
  // Hands the hit to the object's `className`: through takeHit when it implements the interface
  // (and accepts hits now), else by its operation `operation` with the damage as the argument.
  // True when a receiver took the hit.
  static bool deliver(eng::Object& obj, std::string_view className, std::string_view operation,
                      const WeaponHit& hit);
  // Whether the object has a `className` receiver (either way).
  static bool has(const eng::Object& obj, std::string_view className);
  // The object or its nearest ancestor with a `className` receiver, or nullptr: a hostage's
  // collider may sit below it, and the mission content groups objects under a root.
  static eng::Object* nearestWith(eng::Object& obj, std::string_view className);
};
