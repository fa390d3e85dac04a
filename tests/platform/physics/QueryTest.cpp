// Scene queries on a small fixture: a floor, a wall on layer 9 with a trigger in front of it, and a
// low ceiling over one corner.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

using namespace phystest;
using eng::Physics;
using eng::QueryTriggers;
using eng::Vec3;

namespace {
struct Fixture : World {
  eng::Object *floor, *wall, *trigger, *ceiling, *ball;
  Fixture() {
    floor = box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    wall = box("Wall", {0, 1, 10}, {10, 2, 1}, 9);           // near face at z = 9.5
    trigger = box("Zone", {0, 1, 5}, {10, 2, 2}, 0, true);   // z 4..6
    ceiling = box("Ceiling", {-10, 1.6f, 0}, {4, 0.2f, 4});  // underside at y = 1.5
    ball = sphere("Ball", {5, 1, 0}, 0.5f, 4);
    body(ball, 2);
    ball->getComponent<eng::Rigidbody>()->setUseGravity(false);
  }
};
constexpr eng::LayerMask kAllButWall = ~(1u << 9);
}  // namespace

TEST(PhysicsQuery, RayHitsTriggersUnlessExcludedAndHonoursMasks) {
  Fixture f;
  const Vec3 o{0, 1, 0}, fwd{0, 0, 1};
  auto hit = Physics::raycast(o, fwd, 50);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), f.trigger);
  EXPECT_NEAR(hit->distance, 4, 1e-3);
  EXPECT_NEAR(hit->point.z, 4, 1e-3);
  EXPECT_NEAR(hit->normal.z, -1, 1e-3);
  EXPECT_EQ(hit->transform, &f.trigger->transform());

  hit = Physics::raycast(o, fwd, 50, eng::kAllLayers, QueryTriggers::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), f.wall);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3);

  EXPECT_FALSE(Physics::raycast(o, fwd, 50, kAllButWall, QueryTriggers::Ignore));
  EXPECT_FALSE(Physics::raycast(o, fwd, 9.0f, eng::kAllLayers, QueryTriggers::Ignore));  // too short
  // Direction need not be unit length; the distance is still in metres.
  hit = Physics::raycast(o, fwd * 7.0f, 50, 1u << 9);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3);
}

TEST(PhysicsQuery, RayReportsTheBodyOfAHitCollider) {
  Fixture f;
  auto hit = Physics::raycast({5, 1, -5}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), f.ball);
  EXPECT_EQ(hit->rigidbody, f.ball->getComponent<eng::Rigidbody>());
  EXPECT_NEAR(hit->distance, 4.5f, 1e-2);
}

TEST(PhysicsQuery, RaycastAllGivesEachColliderOnceWithItsOwnDistance) {
  Fixture f;
  auto hits = Physics::raycastAll({0, 1, 0}, {0, 0, 1}, 50, eng::kAllLayers);
  ASSERT_EQ(hits.size(), 2u);
  std::map<eng::Object*, float> byObject;
  for (auto& h : hits) byObject[&h.collider->gameObject()] = h.distance;
  EXPECT_NEAR(byObject[f.trigger], 4, 1e-3);
  EXPECT_NEAR(byObject[f.wall], 9.5f, 1e-3);
  EXPECT_EQ(Physics::raycastAll({0, 1, 0}, {0, 0, 1}, 50, eng::kAllLayers, QueryTriggers::Ignore).size(), 1u);
  EXPECT_TRUE(Physics::raycastAll({0, 1, 0}, {0, 0, 1}, 50, 1u << 3).empty());
}

TEST(PhysicsQuery, LinecastAndSphereCast) {
  Fixture f;
  EXPECT_TRUE(Physics::linecast({0, 1, 0}, {0, 1, 12}, 1u << 9));
  EXPECT_FALSE(Physics::linecast({0, 1, 0}, {0, 1, 9}, 1u << 9));
  // A ray beside the wall misses; a fat sphere along the same line clips its corner.
  EXPECT_FALSE(Physics::raycast({5.4f, 1, 0}, {0, 0, 1}, 20, 1u << 9));
  auto s = Physics::sphereCast({5.4f, 1, 0}, 0.6f, {0, 0, 1}, 20, 1u << 9);
  ASSERT_TRUE(s);
  EXPECT_EQ(&s->collider->gameObject(), f.wall);
  EXPECT_LT(s->distance, 9.5f);
  EXPECT_GT(s->distance, 8.5f);
}

TEST(PhysicsQuery, CapsuleCastBlockedAndClear) {
  Fixture f;
  // A standing capsule (sphere centres at 0.5 and 1.5) swept toward the wall, triggers ignored.
  auto blocked = Physics::capsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.4f, {0, 0, 1}, 20, eng::kAllLayers,
                                      QueryTriggers::Ignore);
  ASSERT_TRUE(blocked);
  EXPECT_EQ(&blocked->collider->gameObject(), f.wall);
  EXPECT_NEAR(blocked->distance, 9.1f, 0.05f);
  // The same sweep above the wall's top (y = 2) is clear.
  EXPECT_FALSE(Physics::capsuleCast({0, 2.5f, 0}, {0, 3.5f, 0}, 0.4f, {0, 0, 1}, 20, eng::kAllLayers,
                                    QueryTriggers::Ignore));
  // Hitting triggers by default: the zone comes first.
  auto zone = Physics::capsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.4f, {0, 0, 1}, 20);
  ASSERT_TRUE(zone);
  EXPECT_EQ(&zone->collider->gameObject(), f.trigger);
}

TEST(PhysicsQuery, CheckCapsuleUnderALowCeilingAndOverlapSphere) {
  Fixture f;
  const eng::LayerMask notFloor = ~0u;
  // Standing under the ceiling (top sphere reaches y = 1.9): blocked; crouched (top 1.25): room.
  EXPECT_TRUE(Physics::checkCapsule({-10, 0.9f, 0}, {-10, 1.5f, 0}, 0.4f, notFloor, QueryTriggers::Ignore));
  EXPECT_FALSE(
      Physics::checkCapsule({-10, 0.45f, 0}, {-10, 0.85f, 0}, 0.4f, notFloor, QueryTriggers::Ignore));
  // Out in the open the standing capsule fits.
  EXPECT_FALSE(
      Physics::checkCapsule({-20 + 4, 0.9f, 8}, {-16, 1.5f, 8}, 0.4f, notFloor, QueryTriggers::Ignore));

  auto inZone = Physics::overlapSphere({0, 1, 5}, 0.5f);
  ASSERT_EQ(inZone.size(), 1u);
  EXPECT_EQ(&inZone[0]->gameObject(), f.trigger);
  EXPECT_TRUE(Physics::overlapSphere({0, 1, 5}, 0.5f, eng::kAllLayers, QueryTriggers::Ignore).empty());
  // Touching the floor and the wall at once, each listed once.
  auto both = Physics::overlapSphere({0, 0.2f, 9.2f}, 0.5f, eng::kAllLayers, QueryTriggers::Ignore);
  EXPECT_EQ(both.size(), 2u);
}

TEST(PhysicsQuery, BadQueriesReturnNothingAndSaySo) {
  Fixture f;
  const float nan = std::nanf("");
  EXPECT_FALSE(Physics::raycast({nan, 0, 0}, {0, 0, 1}, 10));
  EXPECT_TRUE(f.logged("raycast"));
  EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 0}, 10));  // no direction
  EXPECT_FALSE(Physics::sphereCast({0, 1, 0}, -1, {0, 0, 1}, 10));
  EXPECT_TRUE(f.logged("radius"));
  // An infinite range is bounded rather than producing NaN points.
  auto far = Physics::raycast({0, 1, 0}, {0, 0, 1}, INFINITY, 1u << 9);
  ASSERT_TRUE(far);
  EXPECT_NEAR(far->distance, 9.5f, 1e-2);
}

TEST(PhysicsQuery, StaticColliderMovedByCodeMovesInTheWorld) {
  Fixture f;
  f.wall->transform().setPosition({0, 1, 20});
  f.steps(1);
  auto hit = Physics::raycast({0, 1, 0}, {0, 0, 1}, 50, 1u << 9);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 19.5f, 1e-3);
  // Disabling the collider takes it out.
  f.wall->getComponent<eng::BoxCollider>()->setEnabled(false);
  EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 50, 1u << 9));
  f.wall->getComponent<eng::BoxCollider>()->setEnabled(true);
  EXPECT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 50, 1u << 9));
}

TEST(PhysicsQuery, BoundsFollowShapeChanges) {
  World w;
  eng::Object* o = eng::World::instance().createEmpty("Capsule");
  o->transform().setPosition({1, 2, 3});
  auto* c = o->addComponent<eng::CapsuleCollider>();
  c->setRadius(0.5f);
  c->setHeight(2.0f);
  EXPECT_NEAR(c->bounds().size.y, 2.0f, 1e-3);
  EXPECT_NEAR(c->bounds().center.y, 2.0f, 1e-3);
  c->setHeight(1.25f);
  EXPECT_NEAR(c->bounds().size.y, 1.25f, 1e-3);
  c->setCenter({0, 0.5f, 0});
  EXPECT_NEAR(c->bounds().center.y, 2.5f, 1e-3);
  c->setHeight(0);  // refused
  EXPECT_TRUE(w.logged("\"/Capsule\" CapsuleCollider.height"));
  EXPECT_NEAR(c->bounds().size.y, 1.25f, 1e-3);
}
