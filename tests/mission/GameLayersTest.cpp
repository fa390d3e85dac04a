// Every physics world the game makes starts from the layer table's collision matrix.
#include <gtest/gtest.h>

#include "mission/GameLayers.h"
#include "platform/core/Engine.h"
#include "platform/core/StateReset.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"

TEST(GameLayers, ANewPhysicsWorldStartsFromTheTablesMatrix) {
  eng::resetProcessState();
  for (int round = 0; round < 2; ++round) {  // a later world starts from the table again
    eng::Engine engine;
    eng::installPhysicsModule(engine);
    for (const auto& [a, b] : layers::kIgnoredPairs) {
      EXPECT_TRUE(eng::Physics::getIgnoreLayerCollision(a, b)) << layers::name(a) << "/" << layers::name(b);
      EXPECT_TRUE(eng::Physics::getIgnoreLayerCollision(b, a)) << layers::name(b) << "/" << layers::name(a);
    }
    EXPECT_FALSE(eng::Physics::getIgnoreLayerCollision(layers::Default, layers::Characters));
    EXPECT_FALSE(eng::Physics::getIgnoreLayerCollision(layers::Player, layers::Default));
    eng::Physics::ignoreLayerCollision(layers::Default, layers::Characters);  // this world only
  }
}
