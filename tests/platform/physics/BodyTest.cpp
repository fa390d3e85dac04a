// Rigid bodies: forces and their modes, explosion falloff, constraints, game-time stepping and
// refusal of bad input.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

using namespace phystest;
using eng::ForceMode;
using eng::Vec3;

// Builds a small scene in a fresh World for each test or case, gives some objects bodies, then
// pushes, moves or misconfigures them and compares velocities, positions, ray hits and log lines
// with values worked out by hand. Time advances through steps(n), except in the time-scale test,
// which drives whole engine frames so that game time decides how many steps run. Some results,
// such as the velocity after an impulse, are read with no step in between; anything that depends
// on motion or contact is stepped first.
TEST(PhysicsBody, ForceModesGiveTheExpectedVelocityChange) {
  struct Case {
    ForceMode mode;
    float expected;  // m/s after one 0.02 s step for a 2 kg body pushed with 10 along x
  } cases[] = {{ForceMode::Force, 10 * 0.02f / 2},
               {ForceMode::Acceleration, 10 * 0.02f},
               {ForceMode::Impulse, 10.0f / 2},
               {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    World w;
    eng::Object* o = w.sphere("Ball", {0, 5, 0}, 0.5f);
    auto* rb = w.body(o, 2);
    rb->setUseGravity(false);
    rb->addForce({10, 0, 0}, c.mode);
    w.steps(1);
    // Force gives 10 * 0.02 / 2 = 0.1, Acceleration ignores the mass for 0.2, Impulse ignores the
    // step length for 5, and VelocityChange ignores both for 10.
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4) << static_cast<int>(c.mode);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-5);
  }
}

TEST(PhysicsBody, ExplosionForceFallsOffWithDistanceAndLiftsWithTheModifier) {
  World w;
  std::vector<eng::Rigidbody*> bodies;
  for (int i = 0; i < 4; ++i) {
    eng::Object* o = w.sphere(("B" + std::to_string(i)).c_str(), {1.5f + 2.0f * i, 0, 0}, 0.5f);
    bodies.push_back(w.body(o));
    bodies.back()->setUseGravity(false);
  }
  // Closest surface points at 1, 3, 5 and 7 m from the blast; radius 6.
  for (auto* b : bodies) b->addExplosionForce(12, {0, 0, 0}, 6, 0, ForceMode::Impulse);
  // The falloff is linear in the distance to the surface, not the centre: with mass 1 the first
  // three get 10, 6 and 2 m/s. The fourth, 7 m away, lies outside the radius and must stay at
  // exactly zero.
  EXPECT_NEAR(bodies[0]->velocity().x, 12 * (1 - 1 / 6.0f), 1e-3);
  EXPECT_NEAR(bodies[1]->velocity().x, 12 * (1 - 3 / 6.0f), 1e-3);
  EXPECT_NEAR(bodies[2]->velocity().x, 12 * (1 - 5 / 6.0f), 1e-3);
  EXPECT_EQ(bodies[3]->velocity(), Vec3(0));
  // Impulses add up, so the first blast is cleared before the second is measured. Blast and ball
  // share y = 0, so any upward speed comes from the modifier of 3.
  bodies[0]->setVelocity({0, 0, 0});
  bodies[0]->addExplosionForce(12, {0, 0, 0}, 6, 3, ForceMode::Impulse);
  EXPECT_GT(bodies[0]->velocity().y, 0.5f * bodies[0]->velocity().x);  // thrown upward
}

TEST(PhysicsBody, StepsFollowGameTimeAndTheCurrentFixedStep) {
  World w;
  eng::Object* o = w.sphere("Ball", {0, 100, 0}, 0.5f);
  auto* rb = w.body(o);
  // Gravity stays on, so a single step at scale 0 would already change the velocity; hence the
  // exact comparisons.
  eng::Time::setTimeScale(0);
  w.engine->frame(0.02f);
  w.engine->frame(0.02f);
  EXPECT_EQ(o->transform().position().y, 100);
  EXPECT_EQ(rb->velocity(), Vec3(0));
  // Bullet time: scale 0.35 with the fixed step scaled alike still gives one step per frame, and
  // the body falls 0.35 times as fast in real time.
  eng::Time::setTimeScale(0.35f);
  // A 0.02 s frame now holds 0.007 s of game time, exactly one fixed step. Fifty frames make 0.35
  // s and about -3.43 m/s; one step is worth 0.07 m/s, so the 0.05 tolerance notices a missing or
  // extra one.
  eng::Time::setFixedDeltaTime(0.02f * 0.35f);
  for (int i = 0; i < 50; ++i) w.engine->frame(0.02f);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.35f, 0.05f);
}

TEST(PhysicsBody, KinematicBodyPushesAndFrozenRotationHolds) {
  World w;
  w.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  eng::Object* crate = w.box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto* crateBody = w.body(crate);
  crateBody->setFreezeRotation(true);
  eng::Object* pusher = w.box("Pusher", {-2, 0.5f, 0}, {1, 1, 1});
  w.body(pusher, 1, true);
  for (int i = 0; i < 60; ++i) {
    // The pusher advances 0.05 m per step and meets the crate's left face when its centre reaches
    // x = -1, at i = 20. It ends at x = 0.95, well past where the crate began.
    pusher->transform().setPosition({-2 + i * 0.05f, 0.5f, 0});
    w.steps(1);
  }
  EXPECT_GT(crate->transform().position().x, 0.5f);
  EXPECT_NEAR(eng::math::angle(crate->transform().rotation(), eng::Quat(1, 0, 0, 0)), 0, 0.5f);
  EXPECT_FALSE(crateBody->isSleeping());
}

TEST(PhysicsBody, MaterialCombineModesPickTheHigherRankingMode) {
  using eng::PhysicCombine;
  using eng::PhysicMaterial;
  // Where the modes differ, the result shows which one won: averaging would give 0.35 here, and
  // the minimum would give 0.6 on the next line.
  EXPECT_FLOAT_EQ(PhysicMaterial::combine(0.1f, PhysicCombine::Minimum, 0.6f, PhysicCombine::Average), 0.1f);
  EXPECT_FLOAT_EQ(PhysicMaterial::combine(1.0f, PhysicCombine::Maximum, 0.6f, PhysicCombine::Minimum), 1.0f);
  EXPECT_FLOAT_EQ(PhysicMaterial::combine(0.4f, PhysicCombine::Average, 0.6f, PhysicCombine::Average), 0.5f);
  // And in the world: a body on a slope slides on a low-friction minimum material, holds on maximum.
  for (bool slippery : {true, false}) {
    World w;
    eng::Object* ramp = w.box("Ramp", {0, 0, 0}, {20, 1, 20});
    ramp->transform().setEulerAngles({0, 0, 20});
    eng::Object* crate = w.box("Crate", {0, 1.2f, 0}, {1, 1, 1});
    crate->transform().setEulerAngles({0, 0, 20});
    w.body(crate);
    eng::PhysicMaterial m;
    // A 20 degree slope needs friction of about tan 20 = 0.36 to hold a body. 0.05 lies far below
    // that and 1.0 far above.
    m.friction = slippery ? 0.05f : 1.0f;
    m.frictionCombine = slippery ? PhysicCombine::Minimum : PhysicCombine::Maximum;
    crate->getComponent<eng::BoxCollider>()->setMaterial(m);
    const Vec3 start = crate->transform().position();
    w.steps(60);
    // The crate starts about 0.13 m clear of the ramp, so even the holding case moves a little as
    // it lands; the 0.2 limit leaves room for that.
    const float moved = glm::length(crate->transform().position() - start);
    if (slippery)
      EXPECT_GT(moved, 1.0f);
    else
      EXPECT_LT(moved, 0.2f);
  }
}

TEST(PhysicsBody, BadInputIsRefusedWithALogLineNamingTheObject) {
  World w;
  w.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  eng::Object* flat = w.box("Flat", {0, 3, 0}, {1, 1, 1});
  flat->getComponent<eng::BoxCollider>()->setSize({1, 0, 1});
  EXPECT_TRUE(w.logged("\"/Flat\" BoxCollider.size"));

  eng::Object* ball = w.sphere("Ball", {0, 2, 0}, 0.5f);
  auto* rb = w.body(ball);
  const float nan = std::nanf(""), inf = INFINITY;
  rb->addForce({nan, 0, 0}, ForceMode::Impulse);
  rb->setVelocity({0, inf, 0});
  rb->addTorque({0, nan, 0});
  rb->addExplosionForce(nan, {0, 0, 0}, 5);
  // This matches the prefix shared by the body's messages, so one refusal satisfies it. The finite
  // resting position checked further down covers the combined effect of the four calls.
  EXPECT_TRUE(w.logged("\"/Ball\" Rigidbody"));
  rb->setMass(-1);
  EXPECT_EQ(rb->mass(), 1);
  // A teleport to NaN is refused (by the transform or by the physics sync); the body carries on.
  w.warnings.clear();
  // The log was emptied just before, so the line naming Ball has to come from this teleport.
  ball->transform().setPosition({nan, 0, 0});
  w.steps(1);
  EXPECT_TRUE(w.logged("Ball"));
  w.steps(60);
  const Vec3 p = ball->transform().position();
  EXPECT_TRUE(eng::math::isFinite(p));
  // The floor's top is at y = 0, so a ball of radius 0.5 rests at 0.5. Falling there from y = 2
  // takes about 0.55 s, and 60 steps give 1.2 s.
  EXPECT_NEAR(p.y, 0.5f, 0.05f);

  // A mesh with a degenerate triangle and a bad index keeps its good triangle.
  eng::Object* ground = eng::World::instance().createEmpty("Ground");
  ground->transform().setPosition({30, 0, 0});
  auto* mesh = ground->addComponent<eng::MeshCollider>();
  // Triangle 0,1,2 is good, 3,3,4 repeats a vertex, and 0,1,99 points past the five vertices,
  // hence two dropped. The ray lands at local x = -2, z = 2, inside the good one, and Ground at x
  // = 30 is clear of the floor.
  mesh->setMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {0, 0, 0}, {1, 0, 0}}, {0, 1, 2, 3, 3, 4, 0, 1, 99});
  EXPECT_TRUE(eng::Physics::raycast({28, 2, 2}, {0, -1, 0}, 5));
  EXPECT_TRUE(w.logged("\"/Ground\" MeshCollider: 2 degenerate or out-of-range triangle(s) dropped"));
  // Three points on one line enclose no area, so nothing usable is left. The earlier shape must go
  // too, since the same ray now misses.
  ground->getComponent<eng::MeshCollider>()->setMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2});
  EXPECT_FALSE(eng::Physics::raycast({28, 2, 2}, {0, -1, 0}, 5));
  EXPECT_TRUE(w.logged("no usable triangles"));
}

TEST(PhysicsBody, ChildColliderFollowsItsBodyAndReportsIt) {
  World w;
  eng::Object* root = w.sphere("Player", {0, 5, 0}, 0.5f);
  auto* rb = w.body(root);
  rb->setUseGravity(false);
  eng::Object* arm = eng::World::instance().createEmpty("Arm", &root->transform());
  arm->transform().setLocalPosition({1, 0, 0});
  arm->addComponent<eng::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
  EXPECT_EQ(arm->getComponent<eng::BoxCollider>()->attachedRigidbody(), rb);
  // Ten steps at 5 m/s carry the body 1 m along z, taking the arm from (1, 5, 0) to (1, 5, 1). The
  // ray at z = 1 would miss an arm left behind, and at x = 1 it passes clear of the player's own
  // sphere.
  rb->setVelocity({0, 0, 5});
  w.steps(10);
  auto hit = eng::Physics::raycast({1, 10, 1}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), arm);
  EXPECT_EQ(hit->rigidbody, rb);
  // The hit's transform belongs to the object holding the body, while its collider still leads to
  // the child that was struck.
  EXPECT_EQ(hit->transform, &root->transform());
}
