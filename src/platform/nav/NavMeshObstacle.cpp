/*
 * Tells the current navigation world when an obstacle is enabled or disabled, and reduces its
 * scaled shape to the radius that world uses for its crowd entry.
 */
#include "platform/nav/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "platform/nav/NavWorld.h"

namespace eng {

using nav_detail::NavWorld;

float NavMeshObstacle::footprintRadius() const {
  // A mirrored object has a negative scale, which could otherwise make the capsule's radius
  // negative.
  const Vec3 s = glm::abs(transform().lossyScale());
  // Uneven scale takes the wider horizontal axis: radius 0.5 at scale (2, 1, 3) gives 1.5.
  if (shape == NavObstacleShape::Capsule) return radius * std::max(s.x, s.z);
  // The disc round the box's horizontal footprint.
  return 0.5f * std::sqrt(size.x * s.x * size.x * s.x + size.z * s.z * size.z * s.z);
}

void NavMeshObstacle::onEnable() {
  if (NavWorld* w = NavWorld::current()) w->obstacleEnabled(*this);
}

void NavMeshObstacle::onDisable() {
  // current() is null once the world is destroyed, so a late disable does nothing.
  if (NavWorld* w = NavWorld::current()) w->obstacleDisabled(*this);
}

void NavMeshObstacle::describe(ClassBuilder<NavMeshObstacle>& c) {
  c.field("shape", &NavMeshObstacle::shape, "Box or Capsule");
  c.field("center", &NavMeshObstacle::center, "centre in local space").unit("m");
  c.field("size", &NavMeshObstacle::size, "box edge lengths in local space").unit("m");
  c.field("radius", &NavMeshObstacle::radius, "capsule radius").unit("m").range(0, 100);
  c.field("height", &NavMeshObstacle::height, "capsule height").unit("m").range(0, 100);
  c.field("carve", &NavMeshObstacle::carve, "accepted for content; obstacles always work by avoidance");
}

TORVANE_REGISTER_COMPONENT(NavMeshObstacle)

}  // namespace eng
