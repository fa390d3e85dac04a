#pragma once
// Something agents steer around (a parked car, a barrier). It takes part in the crowd's avoidance
// as a fixed disc that follows its object; agents plan through it and pass round it locally.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {

namespace nav_detail {
class NavWorld;
}

enum class NavObstacleShape { Box, Capsule };

class NavMeshObstacle : public Component {
  TORVANE_COMPONENT(NavMeshObstacle, eng::Component)
 public:
  NavObstacleShape shape = NavObstacleShape::Box;
  Vec3 center{0};
  Vec3 size{1};
  float radius = 0.5f;
  float height = 2.0f;
  bool carve = false;

  // Radius of the disc agents keep clear of (metres, world).
  float footprintRadius() const;

  void onEnable() override;
  void onDisable() override;
  static void describe(ClassBuilder<NavMeshObstacle>& c);

 private:
  friend class nav_detail::NavWorld;
  int crowdIndex_ = -1;
  // The last search for the mesh under it: from where, and the point found (onMesh_).
  bool searched_ = false, onMesh_ = false;
  Vec3 from_{0}, at_{0};
};

}  // namespace eng

TORVANE_ENUM(eng::NavObstacleShape, "Box", "Capsule")
