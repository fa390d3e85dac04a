// The closest-hit ray walk (nearest boxes first, stopping at the nearest hit so far) answers every
// ray exactly as Bullet's own broadphase walk does: the same collider, point, normal and distance,
// bit for bit. The scene has what makes that hard: colliders that coincide or touch (equal
// fractions, where the collider Bullet meets first must win), rays that start inside shapes, a
// triangle mesh, triggers, layer masks, and bodies and followers that moved after the step
// refreshed their broadphase boxes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/physics/PhysicsWorldParts.h"
#include "platform/physics/RayShapes.h"

using namespace phystest;
using eng::Vec3;
namespace pd = eng::physics_detail;

namespace {

// Bullet's walk with the query's filter, as the world's ray queries used to run.
struct Reference : btCollisionWorld::ClosestRayResultCallback {
  eng::LayerMask mask;
  bool triggers;
  Reference(const btVector3& a, const btVector3& b, eng::LayerMask m, bool t)
      : ClosestRayResultCallback(a, b), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* bp) const override {
    const pd::Proxy* p = pd::proxyOf(static_cast<btCollisionObject*>(bp->m_clientObject));
    return p && ((mask >> p->layer) & 1u) && (triggers || !p->trigger);
  }
};

struct Scene : World {
  std::mt19937 rng{5};
  std::vector<eng::Object*> row;
  float u(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

  Scene() {
    box("Floor", {0, -0.5f, 0}, {60, 1, 60});
    for (int i = 0; i < 120; ++i) {
      const Vec3 at{u(-20, 20), u(0, 4), u(-20, 20)};
      const int layer = i % 5 == 0 ? 3 : 0;
      eng::Object* o = i % 3 == 0   ? sphere("S", at, u(0.2f, 1.0f), layer, i % 7 == 0)
                       : i % 3 == 1 ? box("B", at, {u(0.3f, 3), u(0.3f, 3), u(0.3f, 3)}, layer, i % 11 == 0)
                                    : capsule(at, u(0.2f, 0.5f), u(1, 2.5f), i % 3);
      o->transform().setRotation(eng::Quat(Vec3(u(-1, 1), u(-1, 1), u(-1, 1))));
    }
    // Coinciding colliders and a row of touching unit boxes: rays that meet them at equal fractions.
    for (int i = 0; i < 4; ++i) {
      box("Twin", {-6.0f + i, 1, -8}, {1, 1, 1});
      box("Twin", {-6.0f + i, 1, -8}, {1, 1, 1});
      sphere("TwinBall", {6, 1, -8.0f + i}, 0.5f);
      sphere("TwinBall", {6, 1, -8.0f + i}, 0.5f, 3);
    }
    for (int i = 0; i < 10; ++i) row.push_back(box("Row", {-5.0f + i, 0.5f, 12}, {1, 1, 1}));
    // A ramp of triangles.
    eng::Object* ramp = eng::World::instance().createEmpty("Ramp");
    ramp->transform().setPosition({10, 0, 10});
    auto* mc = ramp->addComponent<eng::MeshCollider>();
    mc->setMesh({{-3, 0, -3}, {3, 0, -3}, {3, 3, 3}, {-3, 3, 3}, {0, 1.5f, 0}}, {0, 1, 2, 0, 2, 3, 0, 1, 4});
    // Falling bodies and a carried follower: their boxes lag behind them after each step.
    for (int i = 0; i < 12; ++i) {
      eng::Object* o = i % 2 ? sphere("Faller", {u(-10, 10), u(4, 12), u(-10, 10)}, 0.4f)
                             : box("Faller", {u(-10, 10), u(4, 12), u(-10, 10)}, {0.6f, 0.6f, 0.6f});
      body(o)->setVelocity({u(-8, 8), u(-8, 0), u(-8, 8)});
    }
    eng::Object* cart = box("Cart", {0, 6, 0}, {1, 1, 1});
    body(cart)->setVelocity({6, 0, 3});
    eng::Object* rider = eng::World::instance().createEmpty("Rider");
    rider->transform().setParent(&cart->transform(), false);
    rider->transform().setLocalPosition({0, 1.2f, 0});
    rider->addComponent<eng::SphereCollider>()->setRadius(0.5f);
  }

  eng::Object* capsule(Vec3 at, float r, float h, int axis) {
    eng::Object* o = eng::World::instance().createEmpty("C");
    o->transform().setPosition(at);
    auto* c = o->addComponent<eng::CapsuleCollider>();
    c->setRadius(r);
    c->setHeight(h);
    c->setDirection(axis);
    return o;
  }
};

// Every hit Bullet's walk finds for the query, nearest or not.
struct AllHits : Reference {
  std::vector<std::pair<const btCollisionObject*, btScalar>> hits;
  using Reference::Reference;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    hits.emplace_back(r.m_collisionObject, r.m_hitFraction);
    return 1;
  }
};

// One ray through both walks; `ties` counts the rays whose nearest hit another collider shares.
void compare(Vec3 from, Vec3 to, eng::LayerMask mask, bool triggers, int& ties, const std::string& what) {
  pd::PhysicsWorld& w = *pd::PhysicsWorld::current();
  const Vec3 d = to - from;
  const float dist = glm::length(d);
  if (dist < 1e-3f) return;
  const auto ours =
      w.raycast(from, d / dist, dist, mask, triggers ? eng::QueryTriggers::Hit : eng::QueryTriggers::Ignore);
  const btVector3 a = pd::bt(from), b = pd::bt(from + d / dist * dist);
  Reference ref(a, b, mask, triggers);
  pd::rayTest(w.bullet(), a, b, ref);
  ASSERT_EQ(ours.has_value(), ref.hasHit()) << what;
  if (!ours) return;
  const pd::Proxy* p = pd::proxyOf(ref.m_collisionObject);
  ASSERT_EQ(ours->collider, p->collider) << what;
  EXPECT_EQ(ours->distance, ref.m_closestHitFraction * dist) << what;
  EXPECT_EQ(ours->point, pd::vec(ref.m_hitPointWorld)) << what;
  EXPECT_EQ(ours->normal, pd::vec(ref.m_hitNormalWorld.normalized())) << what;
  AllHits all(a, b, mask, triggers);
  pd::rayTest(w.bullet(), a, b, all);
  for (const auto& [obj, fraction] : all.hits)
    if (obj != ref.m_collisionObject && fraction == ref.m_closestHitFraction) {
      ++ties;
      break;
    }
}

}  // namespace

TEST(RayWalk, ClosestHitsMatchBulletsWalkExactly) {
  Scene s;
  s.steps(1);
  int ties = 0;
  for (int frame = 0; frame < 6; ++frame) {
    if (frame == 3) {  // colliders taken out and put in between steps
      s.row[3]->getComponent<eng::BoxCollider>()->setEnabled(false);
      s.row[6]->getComponent<eng::BoxCollider>()->setEnabled(false);
      s.box("Late", {-1.5f, 0.5f, 12}, {1, 1, 1});
    }
    for (int i = 0; i < 400; ++i) {
      const std::string what = "frame " + std::to_string(frame) + " ray " + std::to_string(i);
      const eng::LayerMask mask = i % 4 == 3 ? (1u << 3) : eng::kAllLayers;
      const bool triggers = i % 5 != 0;
      Vec3 from{s.u(-22, 22), s.u(0.1f, 6), s.u(-22, 22)}, to{s.u(-22, 22), s.u(-1, 6), s.u(-22, 22)};
      switch (i % 8) {
        case 0:  // straight down the coinciding twins and along the row of touching boxes
          from = {-6.0f + (i / 8) % 4, 4, -8};
          to = {from.x, -1, from.z};
          break;
        case 1:
          from = {-7, 1, -8};
          to = {-2, 1, -8};
          break;
        case 2:  // down the seam between two touching boxes
          from = {-4.5f + (i / 8) % 9, 3, 12};
          to = {from.x, 0.2f, 12};
          break;
        case 3:  // axis-aligned, through the spheres' twins
          from = {6, 1, -10};
          to = {6, 1, -3};
          break;
        default:
          break;
      }
      compare(from, to, mask, triggers, ties, what);
      if (::testing::Test::HasFatalFailure()) return;
    }
    if (frame != 2) s.steps(1);
  }
  EXPECT_GT(ties, 0);  // the scene must keep exercising equal fractions
}

// A collider carried by a fast body lags its broadphase box by a step's travel: a ray must still
// find it ahead of a thin plate that lies between its surface and the front of its old box.
TEST(RayWalk, CarriedColliderAheadOfItsBoxStillBlocks) {
  World w;
  eng::Object* cart = w.box("Cart", {0, 6, 0}, {1, 1, 1});
  eng::Rigidbody* rb = w.body(cart);
  rb->setUseGravity(false);
  rb->setVelocity({20, 0, 0});
  eng::Object* rider = eng::World::instance().createEmpty("Rider");
  rider->transform().setParent(&cart->transform(), false);
  rider->transform().setLocalPosition({0, 1.2f, 0});
  rider->addComponent<eng::SphereCollider>()->setRadius(0.5f);
  w.steps(2);
  const Vec3 r = rider->transform().position();
  w.box("Plate", r + Vec3(0.3f, 0, 0), {0.05f, 0.3f, 0.3f});
  int ties = 0;
  compare(r + Vec3(3, 0, 0), r - Vec3(3, 0, 0), eng::kAllLayers, true, ties, "through the rider");
  const auto hit = eng::Physics::linecast(r + Vec3(3, 0, 0), r - Vec3(3, 0, 0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), rider);
}
