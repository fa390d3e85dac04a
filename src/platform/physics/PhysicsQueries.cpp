// The physics world's queries: rays, sweeps and overlaps through the layer mask and trigger choice,
// bounds and closest points.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorldParts.h"
#include "platform/physics/RayShapes.h"
#include "platform/physics/SphereCollider.h"

namespace eng::physics_detail {
namespace {

// Query filter shared by the ray, sweep and contact callbacks.
bool queryAccepts(const btBroadphaseProxy* bp, LayerMask mask, QueryTriggers t) {
  // The broadphase group is the bit of the collider's layer.
  if (!(static_cast<LayerMask>(bp->m_collisionFilterGroup) & mask)) return false;
  const int cls = bp->m_collisionFilterMask;  // the pairing class: whether a trigger
  // Proxies without the class tag were not added by this world's build step, so queries skip them.
  if (!tagged(cls)) return false;
  if (t == QueryTriggers::Ignore && (cls & kClassTrigger)) return false;
  return true;
}

// A query callback that sees only what the layer mask and the trigger choice let through. Bullet's
// own group/mask test is opened wide (both sides) so that this filter alone decides.
template <class Base>
struct LayerFiltered : Base {
  // Layers to let through, one bit each: a collider on layer 3 has group 8, so mask 9 accepts it
  // and mask 4 does not.
  LayerMask mask;
  QueryTriggers triggers;
  template <class... Args>
  LayerFiltered(LayerMask m, QueryTriggers t, Args&&... args) : Base(std::forward<Args>(args)...), mask(m), triggers(t) {
    this->m_collisionFilterGroup = -1;
    this->m_collisionFilterMask = -1;
  }
  // Bullet asks this for each candidate box before the exact shape test, so a refused collider
  // costs no narrow test and cannot hide one behind it.
  bool needsCollision(btBroadphaseProxy* p) const override {
    return queryAccepts(p, mask, triggers);
  }
};

using ClosestRay = LayerFiltered<btCollisionWorld::ClosestRayResultCallback>;
using ClosestSweep = LayerFiltered<btCollisionWorld::ClosestConvexResultCallback>;

// Gathers every collider along the ray instead of the nearest. Hits stay in the order Bullet met
// them, not sorted by distance.
struct AllRay : LayerFiltered<btCollisionWorld::RayResultCallback> {
  btVector3 from, to;
  struct Hit {
    const btCollisionObject* obj;
    btVector3 normal;
    btScalar fraction;
  };
  std::vector<Hit> hits;
  AllRay(const btVector3& a, const btVector3& b, LayerMask m, QueryTriggers t) : LayerFiltered(m, t), from(a), to(b) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    m_collisionObject = r.m_collisionObject;
    // Bullet may hand the normal in the object's own space; rotating it by the object's basis
    // brings it to world space.
    const btVector3 n = normalInWorld
                            ? r.m_hitNormalLocal
                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A triangle mesh reports each triangle crossed: keep one hit per collider, the nearest.
    for (Hit& h : hits)
      if (h.obj == r.m_collisionObject) {
        if (r.m_hitFraction < h.fraction) h = {r.m_collisionObject, n, r.m_hitFraction};
        // The closest fraction is left untouched, so the ray is not shortened and colliders
        // farther away are still reported.
        return m_closestHitFraction;
      }
    hits.push_back({r.m_collisionObject, n, r.m_hitFraction});
    return m_closestHitFraction;  // keep going: every hit is wanted
  }
};

// Collects the distinct colliders touching a probe shape, or stops testing after the first one
// when firstOnly is set.
struct OverlapCollect : LayerFiltered<btCollisionWorld::ContactResultCallback> {
  bool firstOnly;
  std::vector<Collider*> found;
  OverlapCollect(LayerMask m, QueryTriggers t, bool first) : LayerFiltered(m, t), firstOnly(first) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    // Once something is found, refusing all other candidates ends the remaining work early.
    if (firstOnly && !found.empty()) return false;
    return LayerFiltered::needsCollision(p);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports points that are merely near, with a positive distance; only touching or
    // penetrating points count as overlap.
    if (cp.getDistance() > 0) return 0;
    const Proxy* p = proxyOf(w1->getCollisionObject());
    // The probe may be on either side of the pair and has no proxy of its own, so the collider is
    // looked for on both.
    if (!p || p->collider == nullptr) p = proxyOf(w0->getCollisionObject());
    if (!p) return 0;
    // One collider can give several contact points, above all a triangle mesh, but is listed once.
    if (std::find(found.begin(), found.end(), p->collider) == found.end()) found.push_back(p->collider);
    return 0;
  }
};

// Turns a Bullet hit into the engine's form. The transform is the attached body's when there is
// one, else the collider's own.
RaycastHit makeHit(const Proxy& p, const btVector3& point, const btVector3& normal, float distance) {
  RaycastHit h;
  h.collider = p.collider;
  h.point = vec(point);
  // A zero normal is passed on as it is, since normalizing it would divide by zero.
  h.normal = vec(normal.fuzzyZero() ? normal : normal.normalized());
  h.distance = distance;
  h.rigidbody = p.rigidbody;
  h.transform = p.rigidbody ? &p.rigidbody->transform() : &p.collider->transform();
  return h;
}

}  // namespace

// ---- queries ------------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 o, Vec3 dir, float dist, LayerMask mask,
                                                QueryTriggers t) {
  // Pending component changes are built first, so the ray sees colliders enabled or altered since
  // the last step.
  flush();
  const btVector3 from = bt(o), to = bt(o + dir * dist);
  ClosestRay cb(mask, t, from, to);
  // The boxes in the broadphase may lag behind shapes moved by the last step; staleReach_ widens
  // them so that no such shape is missed.
  rayTestClosest(*broadphase_, rayTree_, from, to, staleReach_, {mask, t == QueryTriggers::Hit}, cb);
  if (!cb.hasHit()) return std::nullopt;
  const Proxy* p = proxyOf(cb.m_collisionObject);
  if (!p) return std::nullopt;
  // The fraction runs from 0 to 1 along the ray: 0.25 of a 20 unit ray gives distance 5. This is a
  // world length only when dir has unit length.
  return makeHit(*p, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * dist);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 o, Vec3 dir, float dist, LayerMask mask,
                                                 QueryTriggers t) {
  flush();
  const btVector3 from = bt(o), to = bt(o + dir * dist);
  AllRay cb(from, to, mask, t);
  physics_detail::rayTest(*world_, from, to, cb);
  std::vector<RaycastHit> out;
  out.reserve(cb.hits.size());
  for (const auto& h : cb.hits)
    if (const Proxy* p = proxyOf(h.obj))
      out.push_back(makeHit(*p, from.lerp(to, h.fraction), h.normal, h.fraction * dist));
  return out;
}

// Moves the shape from its start along dir without turning it. The distance returned is how far
// the shape travels before touching, not how far the contact point lies from the start.
std::optional<RaycastHit> PhysicsWorld::sweep(const btConvexShape& shape, const btTransform& from, Vec3 dir,
                                              float dist, LayerMask mask, QueryTriggers t) {
  flush();
  btTransform to = from;
  to.setOrigin(from.getOrigin() + bt(dir * dist));
  ClosestSweep cb(mask, t, from.getOrigin(), to.getOrigin());
  world_->convexSweepTest(&shape, from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const Proxy* p = proxyOf(cb.m_hitCollisionObject);
  if (!p) return std::nullopt;
  return makeHit(*p, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * dist);
}

// Tests a temporary object that is never added to the world, so it disturbs no pairs or contacts.
// The shape is borrowed for the call only.
std::vector<Collider*> PhysicsWorld::overlap(btCollisionShape& shape, const btTransform& at, LayerMask mask,
                                             QueryTriggers t, bool firstOnly) {
  flush();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(at);
  OverlapCollect cb(mask, t, firstOnly);
  world_->contactTest(&probe, cb);
  // The result is a member of cb, which a plain return would copy.
  return std::move(cb.found);
}

// World box of the collider as it was last built or moved; there is no flush here, so pending
// changes do not show. Without a Bullet object it is a zero-sized box at the object's position.
Collider::Bounds PhysicsWorld::bounds(const Collider& c) const {
  const Proxy* p = c.proxy_;
  if (!p || !p->object) return {c.transform().position(), Vec3(0)};
  btVector3 lo, hi;
  p->shape->getAabb(p->object->getWorldTransform(), lo, hi);
  // Bullet pads convex shapes by their margin; a box's margin is inside its extents already.
  return {vec((lo + hi) * 0.5f), vec(hi - lo)};
}

// Solves the problem in the shape's own space, where boxes and capsules are axis aligned, then
// maps the answer back. A point inside a box, sphere or capsule is returned unchanged.
Vec3 PhysicsWorld::closestPoint(const Collider& c, const Vec3& pt) const {
  const Proxy* p = c.proxy_;
  if (!p || !p->object) return c.transform().position();
  const btTransform& xf = p->object->getWorldTransform();
  const btVector3 local = xf.invXform(bt(pt));
  btVector3 q = local;
  switch (p->shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      // With half extents (1, 1, 1), the local point (3, 0.5, 0) clamps to (1, 0.5, 0).
      const btVector3 h = static_cast<const btBoxShape&>(*p->shape).getHalfExtentsWithMargin();
      q.setValue(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                 std::clamp(local.z(), -h.z(), h.z()));
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const float r = static_cast<const btSphereShape&>(*p->shape).getRadius();
      if (local.length2() > r * r) q = local.normalized() * r;
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& cap = static_cast<const btCapsuleShape&>(*p->shape);
      const int axis = cap.getUpAxis();
      const float r = cap.getRadius(), hh = cap.getHalfHeight();
      btVector3 seg(0, 0, 0);
      // Finds the nearest point on the capsule's inner segment, then goes out from it by at most
      // the radius. With r = 0.5, hh = 1 and axis y, the point (2, 3, 0) gives seg (0, 1, 0) and
      // the answer (0.354, 1.354, 0).
      seg[axis] = std::clamp(local[axis], -hh, hh);
      const btVector3 d = local - seg;
      q = d.length2() > r * r ? seg + d.normalized() * r : local;
      break;
    }
    default: {
      // Triangle meshes answer with the nearest point of their world-aligned box, not of their
      // triangles. A mesh on a body was built as a box shape and takes the box case above.
      const Collider::Bounds b = bounds(c);
      return glm::clamp(pt, b.min(), b.max());
    }
  }
  return vec(xf(q));
}

}  // namespace eng::physics_detail
