// The orchard of mission 18 has no way off its ground: walking straight on from any of a few places
// the player can reach, every line meets a fence, hedge or wall before the ground under it ends.
#include <gtest/gtest.h>

#include <cmath>

#include "../mission/MissionSceneFixture.h"
#include "mission/GameLayers.h"
#include "platform/physics/Physics.h"

using missiontest::MissionScene;

using Mission18Bounds = MissionScene;

TEST_F(Mission18Bounds, EveryStraightWalkMeetsABarrierBeforeTheGroundEnds) {
  installPlayModules();
  load(18, 40);
  // What the player's body runs into, less the characters (who move on) and the player itself.
  uint32_t bits = 0;
  for (int l = 0; l < layers::kCount; ++l)
    if (l != layers::Characters && l != layers::Bomber && l != layers::Player && l != layers::PlayerLean &&
        !eng::Physics::getIgnoreLayerCollision(layers::Player, l))
      bits |= 1u << l;
  const auto mask = static_cast<eng::LayerMask>(bits);
  // The gate, outside it, the farm track, the open land west of the orchard, and the river bank
  // beyond both ends of the old fence.
  const eng::Vec3 origins[] = {{0, 0, -5}, {0, 0, -30}, {0, 0, 30}, {-60, 0, 30}, {30, 0, -40}, {30, 0, 100}};
  constexpr float kStep = 0.5f, kKnee = 0.5f, kBody = 0.4f;  // metres; kBody: the body's radius
  for (const eng::Vec3& from : origins) {
    for (int deg = 0; deg < 360; deg += 5) {
      const float a = glm::radians(static_cast<float>(deg));
      const eng::Vec3 dir{std::sin(a), 0, std::cos(a)};
      eng::Vec3 p = from;
      for (float walked = 0; walked < 400; walked += kStep) {
        if (eng::Physics::raycast(p + eng::Vec3{0, kKnee, 0}, dir, kStep + kBody, mask, eng::QueryTriggers::Ignore))
          break;
        const eng::Vec3 next = p + dir * kStep;
        const bool floor = eng::Physics::raycast(next + eng::Vec3{0, 2, 0}, {0, -1, 0}, 4, mask,
                                                 eng::QueryTriggers::Ignore).has_value();
        if (!floor) {
          ADD_FAILURE() << "no ground at (" << next.x << ", " << next.z << "), walking at " << deg
                        << " degrees from (" << from.x << ", " << from.z << ")";
          break;
        }
        p = next;
      }
    }
  }
}
