#pragma once
// A simulated body. It moves its object; its shape is the first enabled collider on the same object
// (a solid one before a trigger). Other colliders on the object or its children follow the body
// and report their own contacts, but do not add to its mass or push back on it.
// Kinematic bodies are moved by code (their object's transform) and push dynamic bodies.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"  // Value.h needs Object complete in every unit

namespace eng {

namespace physics_detail {
struct Proxy;
class PhysicsWorld;
}  // namespace physics_detail

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum RigidbodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody : public Component {
  TORVANE_COMPONENT(Rigidbody, eng::Component)
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float kg);  // > 0
  float drag() const { return drag_; }
  void setDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float perSecond);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on);
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void setFreezeRotation(bool on);
  int constraints() const { return constraints_; }
  void setConstraints(int flags);  // RigidbodyConstraints bits
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float radiansPerSecond);

  Vec3 velocity() const;  // metres per second
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void setAngularVelocity(const Vec3& w);
  Vec3 position() const;  // the body's world position (the object's, between steps)
  Vec3 worldCenterOfMass() const;

  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  // A push away from `position`, falling off linearly to 0 at `radius` (measured to the closest
  // point of the body's collider); `upwardsModifier` moves the apparent centre down by that many
  // metres so bodies are thrown up. No effect beyond the radius.
  void addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  void sleep();
  void wakeUp();
  bool isSleeping() const;

  void onEnable() override;
  void onDisable() override;

  static void describe(ClassBuilder<Rigidbody>& c);

 private:
  friend class physics_detail::PhysicsWorld;
  bool checkVector(const Vec3& v, const char* what) const;
  void settingsChanged();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = kFreezeNone;
  bool freezeRotationField_ = false;
  float maxAngularVelocity_ = 7;
  Vec3 initialVelocity_{0};
  Vec3 velocity_{0}, angularVelocity_{0};  // kept while the body has no shape
  physics_detail::Proxy* body_ = nullptr;  // the proxy whose Bullet object is this body
};

}  // namespace eng
