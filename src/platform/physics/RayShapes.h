#pragma once
// Exact ray tests against the primitive shapes (box, sphere, capsule), which Bullet would test by
// iterating a general convex cast. The answers follow Bullet's conventions: a ray that starts
// inside a shape does not hit it, and the fraction is along from→to.
#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>

namespace eng::physics_detail {

enum class RayShapeResult { Miss, Hit, NotPrimitive };

// `fraction` (0..1 along from→to) and the world-space `normal` are written on a hit.
RayShapeResult rayPrimitive(const btCollisionShape& shape, const btTransform& xf, const btVector3& from,
                            const btVector3& to, btScalar& fraction, btVector3& normal);

// btCollisionWorld::rayTest with the primitive shapes tested exactly; other shapes (meshes) go
// through Bullet's own single-object test. `cb` filters and collects as in rayTest.
void rayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& cb);

// Which colliders a closest-hit walk tests: those whose broadphase group (the bit of their layer)
// is in `mask`, and triggers only when `triggers` is set.
struct RayFilter {
  uint32_t mask = ~0u;
  bool triggers = true;
};

// The nearest hit, exactly as rayTest above reports it to `cb` (the same collider, fraction and
// normal; on equal fractions the collider rayTest meets first), found by walking the broadphase's
// two trees nearest box first and never past the nearest hit so far. `reach` bounds how far any
// shape may stand outside its broadphase box (objects moved since their boxes were refreshed);
// boxes are widened by it before they are skipped. `cb` only collects: the filter decides.
void rayTestClosest(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
                    btScalar reach, const RayFilter& filter, btCollisionWorld::RayResultCallback& cb);

}  // namespace eng::physics_detail
