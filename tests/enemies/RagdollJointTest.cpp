// A soldier's ragdoll death on the real template: the parts' joints hold the body together while it
// falls under physics.
#include <gtest/gtest.h>

#include "enemies/CharacterDamage.h"
#include "enemies/EnemyTestWorld.h"
#include "enemies/LocationDamage.h"
#include "platform/core/Transform.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

TEST(RagdollJoints, SoldierKeepsItsHeadOnItsChestAfterARagdollDeath) {
  enemytest::World w;
  eng::Object* s = w.spawn("@templates/soldier");
  auto* dmg = s->getComponent<CharacterDamage>();
  dmg->IsUseRandomAnimation = false;
  dmg->DoNotUsetRegdoll = false;
  w.frame();
  std::vector<eng::Joint*> joints = s->getComponentsInChildren<eng::Joint>(true);
  ASSERT_EQ(joints.size(), 10u) << "spine, neck, shoulders, elbows, hips, knees";
  for (eng::Joint* j : joints) EXPECT_FALSE(j->isActive()) << "alive: every part is kinematic";

  // A head shot from the player 5 m in front: the push goes to the head.
  const eng::Vec3 from = s->transform().position() + eng::Vec3(0, 1.6f, -5);
  eng::Transform* head = s->transform().findDeep("Head");
  ASSERT_TRUE(head);
  head->gameObject().getComponent<LocationDamage>()->ApplyDamage(150, {0, 0, 1}, from, nullptr, true, false);
  ASSERT_TRUE(dmg->ragdollActive);
  w.run(3);
  eng::Transform* chest = s->transform().findDeep("Chest");
  eng::Transform* hips = s->transform().findDeep("Hips");
  ASSERT_TRUE(chest && hips);
  EXPECT_LT(glm::length(head->position() - chest->position()), 0.5f);
  EXPECT_LT(hips->position().y, 0.6f) << "the body fell";
  for (eng::Joint* j : joints) {
    ASSERT_TRUE(j->isActive()) << j->gameObject().name();
    const eng::Vec3 own = j->transform().transformPoint(j->anchor());
    const eng::Vec3 other = j->connectedBody()->transform().transformPoint(j->connectedAnchor());
    EXPECT_LT(glm::length(own - other), 0.05f) << j->gameObject().name();
  }
}
