/*
 * Links a collider component to the physics world. Lifecycle callbacks and setters forward to the
 * current PhysicsWorld, and do nothing there when none exists. The proxy_ pointer gates change
 * notices: without one, a setter just stores its value. Queries flush the world before reading it.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

using physics_detail::PhysicsWorld;

// A proxy still set at this point means the world must be told before the object's memory goes
// away.
Collider::~Collider() {
  if (proxy_)
    if (PhysicsWorld* w = PhysicsWorld::current()) w->colliderDestroyed(*this);
}

bool Collider::Bounds::contains(const Vec3& p) const {
  const Vec3 lo = min(), hi = max();
  // Faces count as inside: with centre 0 and size 2, x = 1 is contained. Zero-size bounds contain
  // just their centre.
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

void Collider::onEnable() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->colliderEnabled(*this);
}

void Collider::onDisable() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->colliderDisabled(*this);
}

void Collider::onDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->colliderDestroyed(*this);
}

void Collider::shapeChanged() {
  if (proxy_)
    if (PhysicsWorld* w = PhysicsWorld::current()) w->colliderChanged(*this);
}

void Collider::setIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  shapeChanged();
}

void Collider::setCenter(const Vec3& c) {
  if (!math::isFinite(c)) {
    Log::warning("physics: \"" + gameObject().path() + "\" " + componentClass().name +
                 ".center must be finite; unchanged");
    return;
  }
  center_ = c;
  shapeChanged();
}

void Collider::setMaterial(const PhysicMaterial& m) {
  // NaN and infinity fail isfinite, so the sign tests only have to catch negative numbers.
  // Bounciness above 1 is accepted.
  if (!std::isfinite(m.friction) || !std::isfinite(m.bounciness) || m.friction < 0 || m.bounciness < 0) {
    Log::warning("physics: \"" + gameObject().path() + "\" " + componentClass().name +
                 ".material: friction and bounciness must be finite and not negative; unchanged");
    return;
  }
  material_ = m;
  // A material change has its own notice, separate from the shape change that shapeChanged
  // reports.
  if (proxy_)
    if (PhysicsWorld* w = PhysicsWorld::current()) w->materialChanged(*this);
}

void Collider::setFriction(float f) {
  // Working on a copy keeps bounciness and the other material settings, and leaves validation and
  // the notice to setMaterial.
  PhysicMaterial m = material_;
  m.friction = f;
  setMaterial(m);
}

Collider::Bounds Collider::bounds() const {
  PhysicsWorld* w = PhysicsWorld::current();
  // Without a world the result is a zero-size box at the object's position, which ignores center_.
  if (!w) return {transform().position(), Vec3(0)};
  w->flush();
  return w->bounds(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  return gameObject().getComponentInParent<Rigidbody>(true);
}

Vec3 Collider::closestPoint(const Vec3& p) const {
  PhysicsWorld* w = PhysicsWorld::current();
  if (!w) return transform().position();
  // The flush must come before the query, or changes made since the last step could be missed.
  w->flush();
  return w->closestPoint(*this, p);
}

void Collider::describe(ClassBuilder<Collider>& c) {
  c.field("isTrigger", &Collider::isTrigger_, "reports overlaps instead of colliding");
  c.field("center", &Collider::center_, "shape centre in the object's local space").unit("m");
  c.field("material", &Collider::material_, "friction, bounciness and their combine modes");
}

TORVANE_REGISTER_COMPONENT(Collider)

}  // namespace eng
