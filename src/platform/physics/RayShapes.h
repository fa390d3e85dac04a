#pragma once
// Exact ray tests against the primitive shapes (box, sphere, capsule), which Bullet would test by
// iterating a general convex cast. The answers follow Bullet's conventions: a ray that starts
// inside a shape does not hit it, and the fraction is along from→to.
#include <btBulletCollisionCommon.h>

namespace eng::physics_detail {

enum class RayShapeResult { Miss, Hit, NotPrimitive };

// `fraction` (0..1 along from→to) and the world-space `normal` are written on a hit.
RayShapeResult rayPrimitive(const btCollisionShape& shape, const btTransform& xf, const btVector3& from,
                            const btVector3& to, btScalar& fraction, btVector3& normal);

// btCollisionWorld::rayTest with the primitive shapes tested exactly; other shapes (meshes) go
// through Bullet's own single-object test. `cb` filters and collects as in rayTest.
void rayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& cb);

}  // namespace eng::physics_detail
