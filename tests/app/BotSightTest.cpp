// What the bot sees of a frame: the components findObjectsOfType would give (derived classes
// too, inactive objects left out, in the same order), gathered once a frame.
#include <gtest/gtest.h>

#include <memory>

#include "app/BotSight.h"
#include "platform/core/Engine.h"
#include "platform/core/StateReset.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/SphereCollider.h"

TEST(BotSight, SeesWhatFindObjectsOfTypeFindsOnceAFrame) {
  eng::resetProcessState();
  auto engine = std::make_unique<eng::Engine>(eng::EngineConfig{});
  eng::installPhysicsModule(*engine);
  eng::World& w = eng::World::instance();
  eng::Object* a = w.createEmpty("A");
  a->addComponent<eng::BoxCollider>();
  eng::Object* hidden = w.createEmpty("Hidden", &a->transform());
  hidden->addComponent<eng::SphereCollider>();
  eng::Object* b = w.createEmpty("B", &a->transform());
  b->addComponent<eng::SphereCollider>();
  b->addComponent<eng::BoxCollider>();
  w.createEmpty("C")->addComponent<eng::BoxCollider>();
  hidden->setActive(false);
  engine->frame(1.0f / 60);

  auto same = [&] {
    const auto want = w.findObjectsOfType<eng::Collider>();
    EXPECT_EQ(torvane::BotSight::all<eng::Collider>(), want);  // a base class: its derived ones in walk order
    EXPECT_EQ(torvane::BotSight::all<eng::BoxCollider>(), w.findObjectsOfType<eng::BoxCollider>());
    return want.size();
  };
  EXPECT_EQ(same(), 4u);
  hidden->setActive(true);
  EXPECT_EQ(torvane::BotSight::all<eng::Collider>().size(), 4u);  // the frame's picture holds
  engine->frame(1.0f / 60);
  EXPECT_EQ(same(), 5u);
  engine.reset();
  eng::resetProcessState();
}
