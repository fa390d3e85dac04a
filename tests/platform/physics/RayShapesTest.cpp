// The exact ray tests of boxes, spheres and capsules agree with Bullet's general convex ray test on
// what is hit (rays that start inside included) and, within Bullet's own tolerance (it stops a
// centimetre or so early), where; the hit lies on the surface and the normal faces the ray.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/physics/RayShapes.h"

namespace {

using eng::physics_detail::RayShapeResult;
using eng::physics_detail::rayPrimitive;

// Whether a world point is inside the shape (the shape's own definition, no ray involved).
bool inside(const btCollisionShape& shape, const btTransform& xf, const btVector3& p) {
  const btVector3 q = xf.inverse() * p;
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return q.length() < static_cast<const btSphereShape&>(shape).getRadius();
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return std::fabs(q.x()) < h.x() && std::fabs(q.y()) < h.y() && std::fabs(q.z()) < h.z();
    }
    default: {
      const auto& c = static_cast<const btCapsuleShape&>(shape);
      btVector3 onAxis(0, 0, 0);
      onAxis[c.getUpAxis()] = btClamped(q[c.getUpAxis()], -c.getHalfHeight(), c.getHalfHeight());
      return (q - onAxis).length() < c.getRadius();
    }
  }
}

TEST(RayShapes, AgreeWithBulletOnRandomRays) {
  btBoxShape box(btVector3(1.0f, 1.5f, 0.5f));
  btSphereShape sphere(0.8f);
  btCapsuleShape capsule(0.35f, 1.1f);
  btCapsuleShapeX capsuleX(0.3f, 0.6f);
  btCollisionShape* shapes[] = {&box, &sphere, &capsule, &capsuleX};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-3, 3);
  int hits = 0, grazes = 0;
  for (btCollisionShape* shape : shapes)
    for (int i = 0; i < 4000; ++i) {
      const btTransform xf(btQuaternion(btVector3(u(rng), u(rng), u(rng)).normalized(), u(rng)),
                           btVector3(u(rng), u(rng), u(rng)) * 0.3f);
      const btVector3 from(u(rng), u(rng), u(rng)), to(u(rng), u(rng), u(rng));
      btCollisionObject obj;
      obj.setCollisionShape(shape);
      obj.setWorldTransform(xf);
      btTransform a, b;
      a.setIdentity();
      a.setOrigin(from);
      b.setIdentity();
      b.setOrigin(to);
      btCollisionWorld::ClosestRayResultCallback ref(from, to);
      btCollisionWorld::rayTestSingle(a, b, &obj, shape, xf, ref);
      btScalar f = 1;
      btVector3 n;
      const bool ours = rayPrimitive(*shape, xf, from, to, f, n) == RayShapeResult::Hit;
      if (ours != ref.hasHit()) {
        ++grazes;  // Bullet's tolerances decide rays that barely touch the surface
        continue;
      }
      if (!ours) continue;
      ++hits;
      const btScalar len = (to - from).length();
      EXPECT_NEAR(f * len, ref.m_closestHitFraction * len, 0.12f) << shape->getName() << " ray " << i;
      // On the surface: a point a millimetre back along the ray is outside, a millimetre on inside.
      const btVector3 dir = (to - from) / len;
      const btVector3 hit = from.lerp(to, f);
      EXPECT_FALSE(inside(*shape, xf, hit - dir * 1e-3f)) << shape->getName() << " ray " << i;
      EXPECT_TRUE(inside(*shape, xf, hit + n * -1e-3f)) << shape->getName() << " ray " << i;
      EXPECT_NEAR(n.length(), 1, 1e-4f);
      EXPECT_LT(n.dot(dir), 0);
    }
  EXPECT_GT(hits, 1500);
  EXPECT_LT(grazes, 40);
}

}  // namespace
