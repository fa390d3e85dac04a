// A batch of local writes marks each written subtree once: world placements and versions come out
// as single writes would leave them.
#include <gtest/gtest.h>

#include <cmath>

#include "CoreTestSupport.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

TEST(TransformBatch, WorldPlacementAndVersionsMatchSingleWrites) {
  coretest::EngineFixture f;
  auto& w = eng::World::instance();
  eng::Object* root = w.createEmpty("Root");
  eng::Object* arm = w.createEmpty("Arm");
  eng::Object* hand = w.createEmpty("Hand");
  arm->transform().setParent(&root->transform(), false);
  hand->transform().setParent(&arm->transform(), false);
  hand->transform().setLocalPosition({0, 1, 0});
  (void)hand->transform().position();
  const uint32_t rootV = root->transform().version(), handV = hand->transform().version();
  {
    eng::Transform::Batch batch;
    batch.setLocalPosition(arm->transform(), {2, 0, 0});
    batch.setLocalRotation(hand->transform(), eng::math::euler({0, 90, 0}));
    batch.setLocalPosition(root->transform(), {0, 0, 5});
    batch.setLocalScale(hand->transform(), eng::Vec3(std::nanf("")));  // refused, as by the setter
  }
  EXPECT_EQ(hand->transform().position(), eng::Vec3(2, 1, 5));
  EXPECT_EQ(hand->transform().localScale(), eng::Vec3(1));
  EXPECT_GT(root->transform().version(), rootV);
  EXPECT_GT(hand->transform().version(), handV);
}
