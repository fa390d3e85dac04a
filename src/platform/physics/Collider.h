#pragma once
// Base of every collider. A collider without a Rigidbody on its object or an ancestor is static;
// moving its object from code moves it in the world (at the next fixed step or query). The
// component's enabled flag takes it in and out of the world. Contacts and trigger events are
// delivered to all components of both objects after each fixed step.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"  // Value.h needs Object complete in every unit
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicMaterial.h"

namespace eng {

class Rigidbody;
namespace physics_detail {
struct Proxy;
class PhysicsWorld;
}  // namespace physics_detail

class Collider : public Component {
  TORVANE_COMPONENT(Collider, eng::Component)
 public:
  enum class Shape { None, Box, Sphere, Capsule, Mesh };
  struct Bounds {
    Vec3 center{0}, size{0};  // world space, metres
    Vec3 min() const { return center - size * 0.5f; }
    Vec3 max() const { return center + size * 0.5f; }
    Vec3 extents() const { return size * 0.5f; }
    bool contains(const Vec3& p) const;
  };

  ~Collider() override;
  // None for the base class itself, which content should not use on its own.
  virtual Shape shape() const { return Shape::None; }

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool on);
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& c);
  const PhysicMaterial& material() const { return material_; }
  void setMaterial(const PhysicMaterial& m);
  void setFriction(float f);

  // World-space axis-aligned bounds of the shape (zero size when the collider is not in the world).
  Bounds bounds() const;
  // The Rigidbody on this object or the nearest ancestor, if any.
  Rigidbody* attachedRigidbody() const;
  // Closest point on the collider to `p` (p itself when inside), world space.
  Vec3 closestPoint(const Vec3& p) const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(ClassBuilder<Collider>& c);

 protected:
  // Shape parameters changed: rebuilt before the next step or query.
  void shapeChanged();

  bool isTrigger_ = false;
  Vec3 center_{0};
  PhysicMaterial material_;

 private:
  friend class physics_detail::PhysicsWorld;
  physics_detail::Proxy* proxy_ = nullptr;
};

}  // namespace eng
