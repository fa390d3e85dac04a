// Joints: the anchor holds under gravity for every kind, swing and hinge limits hold, the joint comes
// and goes with its bodies, breaks under load, keeps the pair from colliding, and refuses bad input.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"

using namespace phystest;
using eng::Vec3;

namespace {

enum class JKind { Fixed, Hinge, Character };

eng::Joint* addJoint(eng::Object* o, JKind k) {
  switch (k) {
    case JKind::Fixed:
      return o->addComponent<eng::FixedJoint>();
    case JKind::Hinge:
      return o->addComponent<eng::HingeJoint>();
    case JKind::Character:
      return o->addComponent<eng::CharacterJoint>();
  }
  return nullptr;
}

// A kinematic mount at y = 5 and a dynamic 1 m box hanging under it, joined at the box's top face
// (y = 4.5). The joint is added last so that it finds both bodies.
struct Pendulum {
  eng::Object* mount = nullptr;
  eng::Object* bob = nullptr;
  eng::Rigidbody* bobBody = nullptr;
  eng::Joint* joint = nullptr;
  Pendulum(World& w, JKind kind, Vec3 axis = {1, 0, 0}) {
    mount = w.box("Mount", {0, 5, 0}, {0.4f, 0.4f, 0.4f});
    w.body(mount, 1, true);
    bob = w.box("Bob", {0, 4, 0}, {0.3f, 1, 0.3f});
    bobBody = w.body(bob, 2);
    joint = addJoint(bob, kind);
    joint->setConnectedBody(mount->getComponent<eng::Rigidbody>());
    joint->setAnchor({0, 0.5f, 0});
    joint->setAxis(axis);
  }
  // Gap between the anchor as seen on the bob and on the mount, metres.
  float gap() const {
    Vec3 onBob = bob->transform().transformPoint(joint->anchor());
    Vec3 onMount = mount->transform().transformPoint(joint->connectedAnchor());
    return glm::length(onBob - onMount);
  }
  // Degrees between the bob's long axis (down) and straight down.
  float tilt() const {
    return eng::math::angleBetween(bob->transform().rotation() * Vec3(0, -1, 0), {0, -1, 0});
  }
};

}  // namespace

TEST(PhysicsJoint, EveryKindHoldsItsAnchorUnderGravityAndAPush) {
  for (JKind k : {JKind::Fixed, JKind::Hinge, JKind::Character}) {
    World w;
    Pendulum p(w, k);
    w.steps(1);
    ASSERT_TRUE(p.joint->isActive()) << static_cast<int>(k);
    p.bobBody->addForce({3, 0, 2}, eng::ForceMode::VelocityChange);
    float worst = 0;
    for (int i = 0; i < 150; ++i) {
      w.steps(1);
      worst = std::max(worst, p.gap());
    }
    EXPECT_LT(worst, 0.05f) << static_cast<int>(k);
    EXPECT_GT(p.bob->transform().position().y, 3.4f) << "still hanging, kind " << static_cast<int>(k);
    if (k == JKind::Fixed) {
      EXPECT_LT(p.tilt(), 3.0f) << "a fixed joint does not turn";
    }
  }
  // Control: without the joint the bob falls away.
  World w;
  Pendulum p(w, JKind::Fixed);
  p.joint->setEnabled(false);
  w.steps(50);
  EXPECT_LT(p.bob->transform().position().y, 3.0f);
}

TEST(PhysicsJoint, CharacterJointSwingLimitsHoldAboutEachAxis) {
  // axis = the bob's length, swingAxis = x: swing1 (about x) is tight, swing2 (about z) wide.
  struct Case {
    Vec3 spin;  // angular velocity given to the bob, rad/s
    float limit;
  } cases[] = {{{6, 0, 0}, 20}, {{0, 0, 6}, 60}};
  for (const Case& c : cases) {
    World w;
    Pendulum p(w, JKind::Character, {0, -1, 0});
    auto* cj = static_cast<eng::CharacterJoint*>(p.joint);
    cj->setSwingAxis({1, 0, 0});
    cj->setLimits(10, 20, 60);
    p.bobBody->setUseGravity(false);
    w.steps(1);
    p.bobBody->setAngularVelocity(c.spin);
    float most = 0;
    for (int i = 0; i < 100; ++i) {
      w.steps(1);
      most = std::max(most, p.tilt());
    }
    EXPECT_LT(most, c.limit + 4) << c.limit;
    EXPECT_GT(most, c.limit - 6) << "reaches the limit " << c.limit;
    EXPECT_LT(p.gap(), 0.05f);
  }
}

TEST(PhysicsJoint, HingeTurnsOnlyAboutItsAxisAndStopsAtItsLimits) {
  struct Case {
    float spin;      // rad/s about the hinge axis (x)
    float expected;  // degrees, the limit it comes to rest against
  } cases[] = {{5, 30}, {-5, -70}};
  for (const Case& c : cases) {
    World w;
    Pendulum p(w, JKind::Hinge);
    auto* h = static_cast<eng::HingeJoint*>(p.joint);
    h->setLimits(true, -70, 30);
    p.bobBody->setUseGravity(false);
    w.steps(1);
    // A spin about another axis too: the hinge lets only the x part through.
    p.bobBody->setAngularVelocity({c.spin, 0, 3});
    float most = 0;
    for (int i = 0; i < 60; ++i) {
      w.steps(1);
      most = std::max(most, std::abs(h->angle()));
    }
    EXPECT_LT(most, std::abs(c.expected) + 4) << "no overshoot past the limit";
    EXPECT_NEAR(h->angle(), c.expected, 4) << c.spin;
    // Our angle is the bob's turn about its own x axis, as math::angleAxis gives it.
    const eng::Quat turn = p.bob->transform().rotation();
    const float about = glm::degrees(2 * std::atan2(turn.x, turn.w));
    EXPECT_NEAR(about, c.expected, 4) << c.spin;
    EXPECT_NEAR(turn.y, 0, 0.02f);
    EXPECT_NEAR(turn.z, 0, 0.02f);
  }
}

TEST(PhysicsJoint, FollowsItsBodiesInAndOutOfTheWorld) {
  World w;
  Pendulum p(w, JKind::Hinge);
  w.steps(1);
  ASSERT_TRUE(p.joint->isActive());
  // Two kinematic bodies need no joint; it comes back, same rest pose, once one moves again.
  p.bobBody->setIsKinematic(true);
  EXPECT_FALSE(p.joint->isActive());
  p.bobBody->setIsKinematic(false);
  EXPECT_TRUE(p.joint->isActive());
  EXPECT_NEAR(p.joint->connectedAnchor().y, -0.5f, 1e-4f);
  // The mount's object switched off and on.
  p.mount->setActive(false);
  w.steps(1);
  EXPECT_FALSE(p.joint->isActive());
  p.mount->setActive(true);
  w.steps(1);
  EXPECT_TRUE(p.joint->isActive());
  // The joint component switched off and on.
  p.joint->setEnabled(false);
  EXPECT_FALSE(p.joint->isActive());
  p.joint->setEnabled(true);
  EXPECT_TRUE(p.joint->isActive());
  // The mount destroyed: the joint goes quietly and the bob falls.
  eng::World::instance().destroy(p.mount);
  w.warnings.clear();
  w.steps(40);
  EXPECT_FALSE(p.joint->isActive());
  EXPECT_LT(p.bob->transform().position().y, 3.5f);
  EXPECT_TRUE(w.warnings.empty()) << w.warnings.front();
  // And the other way: the jointed body itself destroyed with its joint.
  Pendulum q(w, JKind::Character);
  w.steps(1);
  ASSERT_TRUE(q.joint->isActive());
  eng::World::instance().destroy(q.bob);
  w.steps(5);
  EXPECT_NEAR(q.mount->transform().position().y, 5, 1e-5f);
}

TEST(PhysicsJoint, BreaksUnderMoreThanItsBreakForce) {
  World w;
  Pendulum p(w, JKind::Fixed);
  p.joint->setBreakForce(5000);
  w.steps(20);
  EXPECT_TRUE(p.joint->isActive()) << "2 kg hang well below 5000 N";
  p.bobBody->addForce({0, -400, 0}, eng::ForceMode::VelocityChange);
  w.steps(2);
  EXPECT_TRUE(p.joint->isBroken());
  EXPECT_FALSE(p.joint->isActive());
  w.steps(30);
  EXPECT_LT(p.bob->transform().position().y, 3.0f);
}

TEST(PhysicsJoint, JoinedBodiesDoNotCollideUnlessAllowed) {
  for (bool allow : {false, true}) {
    World w;
    // Two overlapping dynamic boxes, weightless, tied where they overlap.
    eng::Object* a = w.box("A", {0, 2, 0}, {1, 1, 1});
    eng::Object* b = w.box("B", {0.6f, 2, 0}, {1, 1, 1});
    w.body(a)->setUseGravity(false);
    w.body(b)->setUseGravity(false);
    w.steps(2);  // in contact before the joint exists
    const Vec3 rest = b->transform().position() - a->transform().position();
    auto* j = b->addComponent<eng::FixedJoint>();
    j->setEnableCollision(allow);
    j->setConnectedBody(a->getComponent<eng::Rigidbody>());
    ContactRecorder::journal().clear();
    w.steps(10);
    bool touching = false;
    for (auto& e : eventsOf("B"))
      if (e.find("collisionStay:A") != std::string::npos) touching = true;
    EXPECT_EQ(touching, allow);
    if (!allow) {
      EXPECT_LT(glm::length(b->transform().position() - a->transform().position() - rest), 0.01f)
          << "held, not pushed apart";
    }
  }
}

TEST(PhysicsJoint, RefusesBadInputNamingTheObject) {
  World w;
  eng::Object* lone = w.box("Lone", {0, 5, 0}, {1, 1, 1});
  w.body(lone);
  auto* j = lone->addComponent<eng::CharacterJoint>();
  w.steps(1);
  EXPECT_FALSE(j->isActive());
  EXPECT_TRUE(w.logged("\"/Lone\" CharacterJoint: connectedBody is missing"));

  Pendulum p(w, JKind::Character);
  p.joint->setAnchor({NAN, 0, 0});
  p.joint->setAxis({0, 0, 0});
  p.joint->setBreakForce(-1);
  static_cast<eng::CharacterJoint*>(p.joint)->setLimits(10, INFINITY, 5);
  EXPECT_TRUE(w.logged("\"/Bob\" CharacterJoint.anchor must be finite"));
  EXPECT_TRUE(w.logged("\"/Bob\" CharacterJoint.axis must be finite and not zero"));
  EXPECT_TRUE(w.logged("\"/Bob\" CharacterJoint.breakForce must be above 0"));
  EXPECT_TRUE(w.logged("\"/Bob\" CharacterJoint: limits must be 0..170 degrees"));
  EXPECT_EQ(p.joint->anchor(), Vec3(0, 0.5f, 0));
  w.steps(1);
  EXPECT_TRUE(p.joint->isActive()) << "the good settings stand";

  // A joint on an object without a body, and one tied to its own body.
  eng::Object* bare = eng::World::instance().createEmpty("Bare");
  bare->addComponent<eng::HingeJoint>()->setConnectedBody(p.bobBody);
  p.bob->addComponent<eng::FixedJoint>()->setConnectedBody(p.bobBody);
  w.steps(1);
  EXPECT_TRUE(w.logged("\"/Bare\" HingeJoint: there is no Rigidbody on its object"));
  EXPECT_TRUE(w.logged("\"/Bob\" FixedJoint: connectedBody is the joint's own body"));
}
