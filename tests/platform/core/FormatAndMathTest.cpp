// Display formats on their boundary values, random ranges, transform placement.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace fmt = eng::fmt;

TEST(Format, RoundingRulesOnBoundaries) {
  struct Case {
    double v;
    const char* fixed0;
    const char* pad2;
    int halfEven;
  } cases[] = {
      {59.5, "60", "60", 60}, {59.6, "60", "60", 60}, {42.5, "43", "43", 42},
      {43.5, "44", "44", 44}, {62.5, "63", "63", 62}, {39.5, "40", "40", 40},
      {5.5, "6", "06", 6},    {0.4, "0", "00", 0},    {-0.5, "-1", "-01", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fmt::fixed0(c.v), c.fixed0) << c.v;
    EXPECT_EQ(fmt::pad2(c.v), c.pad2) << c.v;
    EXPECT_EQ(fmt::roundHalfEven(c.v), c.halfEven) << c.v;
  }
  EXPECT_EQ(fmt::pad2(3), "03");
  EXPECT_EQ(fmt::pad2(123), "123");
}

TEST(Format, ClocksShowWholeSecondsElapsedDownCountdownUp) {
  using fmt::ClockRounding;
  struct Case {
    double seconds;
    ClockRounding rounding;
    const char* mSs;
    const char* mmSs;
  };
  const Case cases[] = {
      {120, ClockRounding::Elapsed, "2:00", "02:00"},
      {59.6, ClockRounding::Elapsed, "0:59", "00:59"},    // never "0:60"
      {119.6, ClockRounding::Elapsed, "1:59", "01:59"},   // never "1:60"
      {179.98, ClockRounding::Countdown, "3:00", "03:00"},  // a countdown just started
      {119.6, ClockRounding::Countdown, "2:00", "02:00"},
      {0.4, ClockRounding::Countdown, "0:01", "00:01"},   // 0:00 only once it has run out
      {0, ClockRounding::Countdown, "0:00", "00:00"},
      {-3, ClockRounding::Countdown, "0:00", "00:00"},
      {6005, ClockRounding::Elapsed, "100:05", "100:05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fmt::minSec(c.seconds, c.rounding), c.mSs) << c.seconds;
    EXPECT_EQ(fmt::minSec2(c.seconds, c.rounding), c.mmSs) << c.seconds;
  }
}

TEST(Format, GeneralNumbersKeepSevenSignificantDigits) {
  EXPECT_EQ(fmt::general(62.5), "62.5");
  EXPECT_EQ(fmt::general(100), "100");
  EXPECT_EQ(fmt::general(1.0 / 3.0), "0.3333333");
  EXPECT_EQ(fmt::general(-0.0), "0");
}

TEST(Random, RangesAndSeeding) {
  eng::Random::seed(7);
  int a = eng::Random::Range(0, 100);
  eng::Random::seed(7);
  EXPECT_EQ(eng::Random::Range(0, 100), a);
  bool sawTop = false;
  for (int i = 0; i < 2000; ++i) {
    int v = eng::Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);  // upper bound excluded
    float f = eng::Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    sawTop |= v == 2;
  }
  EXPECT_TRUE(sawTop);
  EXPECT_EQ(eng::Random::Range(5, 5), 5);
}

TEST(Transform, ReparentingKeepsOrResetsWorldPlacement) {
  coretest::EngineFixture f;
  auto& w = eng::World::instance();
  eng::Object* parent = w.createEmpty("P");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  parent->transform().setLocalScale({2, 2, 2});
  eng::Object* child = w.createEmpty("C");
  child->transform().setPosition({10, 0, 4});

  child->transform().setParent(&parent->transform(), true);
  EXPECT_NEAR(child->transform().position().z, 4.0f, 1e-4);
  EXPECT_NEAR(child->transform().localPosition().x, -2.0f, 1e-4);  // +Z world is -X local after a 90° yaw, halved

  child->transform().setParent(nullptr, true);
  EXPECT_NEAR(child->transform().position().x, 10.0f, 1e-4);
  EXPECT_NEAR(child->transform().position().z, 4.0f, 1e-4);

  child->transform().setLocalPosition({1, 0, 0});
  child->transform().setParent(&parent->transform(), false);
  EXPECT_NEAR(child->transform().position().z, -2.0f, 1e-4);  // local kept: +X local is -Z world
  EXPECT_NEAR(parent->transform().forward().x, 1.0f, 1e-4);   // yaw 90 turns forward to +X
  EXPECT_EQ(parent->transform().find("C"), &child->transform());
}

TEST(Transform, EulerRoundTrip) {
  for (eng::Vec3 e : {eng::Vec3(10, 20, 30), eng::Vec3(-45, 170, 5), eng::Vec3(0, 359, 0)}) {
    eng::Quat q = eng::math::euler(e);
    eng::Quat back = eng::math::euler(eng::math::eulerAngles(q));
    EXPECT_LT(eng::math::angle(q, back), 0.01f);
  }
}

TEST(Messages, UpwardsReachesAncestorsAndParameterlessOperationsTakeArguments) {
  coretest::EngineFixture f;
  eng::Object* top = f.make("Top", "t");
  eng::Object* mid = eng::World::instance().createEmpty("Mid", &top->transform());
  eng::Object* leaf = f.make("Leaf", "l", true, mid);
  EXPECT_TRUE(leaf->sendMessageUpwards("Ping", eng::Value(std::string("ignored"))));
  EXPECT_EQ(top->getComponent<coretest::Recorder>()->pings, 1);
  EXPECT_EQ(leaf->getComponent<coretest::Recorder>()->pings, 1);
  EXPECT_FALSE(mid->sendMessage("Ping"));      // no receiver: skipped
  EXPECT_TRUE(top->broadcastMessage("Say", eng::Value(42)));
  EXPECT_EQ(leaf->getComponent<coretest::Recorder>()->lastArg, "42");
}

// World placements are worked out when read; marking stops at parts already marked and unread.
// Whatever the order of moves and reads, a read gives the placement of the latest moves, and a
// version kept by a reader changes with any later move above.
TEST(Transform, ReadsFollowEveryMoveAboveWhateverWasReadBefore) {
  coretest::EngineFixture f;
  auto& w = eng::World::instance();
  eng::Transform& root = w.createEmpty("Root")->transform();
  eng::Transform& arm = w.createEmpty("Arm", &root)->transform();
  eng::Transform& hand = w.createEmpty("Hand", &arm)->transform();
  eng::Transform& other = w.createEmpty("Other")->transform();
  arm.setLocalPosition({1, 0, 0});
  hand.setLocalPosition({0, 1, 0});
  EXPECT_EQ(hand.position(), eng::Vec3(1, 1, 0));

  root.setLocalPosition({0, 0, 5});
  const uint32_t armSeen = arm.version();  // kept without reading the placement
  root.setLocalPosition({0, 0, 7});         // the hand is still marked from the first move
  EXPECT_NE(arm.version(), armSeen);
  EXPECT_EQ(hand.position(), eng::Vec3(1, 1, 7));

  const uint32_t handSeen = hand.version();
  arm.setLocalPosition({2, 0, 0});
  root.setLocalPosition({0, 0, 9});
  EXPECT_NE(hand.version(), handSeen);
  EXPECT_EQ(hand.position(), eng::Vec3(2, 1, 9));
  EXPECT_EQ(arm.position(), eng::Vec3(2, 0, 9));

  // A pose written as a batch, then a move above it before anything is read.
  {
    eng::Transform::Batch pose;
    pose.setLocalPosition(hand, {0, 2, 0});
    pose.setLocalPosition(arm, {3, 0, 0});
  }
  root.setLocalPosition({0, 0, 1});
  EXPECT_EQ(hand.position(), eng::Vec3(3, 2, 1));

  // Re-parented after being read: the old parent's moves no longer reach it, the new one's do.
  hand.setParent(&other, true);
  EXPECT_EQ(hand.position(), eng::Vec3(3, 2, 1));
  const uint32_t moved = hand.version();
  root.setLocalPosition({0, 0, 4});
  EXPECT_EQ(hand.version(), moved);
  other.setLocalPosition({1, 0, 0});
  EXPECT_NE(hand.version(), moved);
  EXPECT_EQ(hand.position(), eng::Vec3(4, 2, 1));
  EXPECT_EQ(arm.position(), eng::Vec3(3, 0, 4));
}
