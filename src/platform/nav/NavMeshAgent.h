#pragma once
// Moves its object on the navmesh toward a destination, avoiding other agents and obstacles.
// An agent that cannot be placed on the mesh reports isOnNavMesh() false and placeError().
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMesh.h"

namespace eng {

namespace nav_detail {
class NavWorld;
}

class NavMeshAgent : public Component {
  TORVANE_COMPONENT(NavMeshAgent, eng::Component)
 public:
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angularSpeed = 120.0f;
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  bool updateRotation = true;
  bool updatePosition = true;

  // False when the agent is off the mesh or no point of the mesh is near `target`.
  bool setDestination(const Vec3& target);
  const Vec3& destination() const { return destination_; }
  bool isStopped() const { return stopped_; }
  void setIsStopped(bool stopped);
  void stop() { setIsStopped(true); }
  void resume() { setIsStopped(false); }
  void resetPath();
  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return false; }  // paths are computed at once
  NavPathStatus pathStatus() const { return status_; }
  // Metres along the path to the destination (0 when there is none).
  float remainingDistance() const;
  // Moves the agent (and its object) to `p` on the mesh; false when no mesh is there.
  bool warp(const Vec3& p);
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  const std::string& placeError() const { return placeError_; }
  Vec3 velocity() const;
  // Applies changed speed, acceleration or radius to the crowd.
  void parametersChanged();

  void onEnable() override;
  void onDisable() override;

  static void describe(ClassBuilder<NavMeshAgent>& c);

 private:
  friend class nav_detail::NavWorld;
  int crowdIndex_ = -1;
  Vec3 destination_{0};
  Vec3 target_{0};  // where the crowd was sent (destination snapped to the mesh)
  bool hasDestination_ = false;
  bool hasPath_ = false;
  bool stopped_ = false;
  NavPathStatus status_ = NavPathStatus::Invalid;
  std::string placeError_;
  uint32_t version_ = ~0u;  // transform version last written
};

}  // namespace eng
