#pragma once
// Internal to the navigation module (includes Recast and Detour).
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"

struct rcConfig;
struct rcPolyMesh;
struct rcPolyMeshDetail;

namespace eng::nav_detail {

struct NavMeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

class NavWorld {
 public:
  NavWorld();
  ~NavWorld();
  static NavWorld* current();

  bool bake(const NavMeshBuildSettings& s, const std::vector<NavTriangle>& tris);
  void clear();
  bool baked() const { return mesh_ != nullptr; }
  int polygonCount() const;
  dtNavMeshQuery* query() { return query_.get(); }
  dtCrowd* crowd() { return crowd_.get(); }
  const dtQueryFilter& filter() const { return filter_; }

  // Nearest polygon to p within the given half extents (metres); 0 when none.
  dtPolyRef nearest(const Vec3& p, const Vec3& halfExtents, Vec3& onMesh) const;
  NavMeshPath path(const Vec3& from, const Vec3& to) const;

  void agentEnabled(NavMeshAgent& a);
  void agentDisabled(NavMeshAgent& a);
  void obstacleEnabled(NavMeshObstacle& o);
  void obstacleDisabled(NavMeshObstacle& o);
  bool place(NavMeshAgent& a, const Vec3& p);
  bool sendTo(NavMeshAgent& a);
  void update(float dt);
  void debugLines(std::vector<DebugLine>& out) const;
  // Half extents used to put agents and targets on the mesh (metres).
  Vec3 placeExtents(float radius) const;
  void setFocus(const Vec3& p, float fullRadius, float farRadius);
  void clearFocus();
  std::optional<Vec3> focus() const { return focus_.on ? std::optional<Vec3>(focus_.point) : std::nullopt; }

 private:
  // The steps of a bake after Recast's polygons: Detour's mesh and query, the crowd, and placing
  // the agents and obstacles enabled before it.
  bool createDetourMesh(const NavMeshBuildSettings& s, const rcConfig& cfg, const rcPolyMesh& pm,
                        const rcPolyMeshDetail& dm);
  // Takes Detour navmesh data (dtAlloc'ed; freed by the mesh, or here on failure) as the mesh.
  bool useDetourData(unsigned char* data, int size);
  bool createCrowd(const NavMeshBuildSettings& s);
  void placeWaiting();
  dtCrowdAgentParams paramsOf(const NavMeshAgent& a) const;
  void placeObstacle(NavMeshObstacle& o);
  void place(Transform& t, bool setPos, const Vec3& pos, bool setRot, const Quat& rot);
  void applyFocus();
  void coastResting(float dt);

  struct Focus {
    bool on = false;
    Vec3 point{0};
    float full2 = 0, far2 = 0;  // squared radii
  } focus_;

  NavMeshBuildSettings settings_;
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  dtQueryFilter filter_;
  std::vector<Ref<NavMeshAgent>> agents_;
  std::vector<Ref<NavMeshObstacle>> obstacles_;
  std::vector<NavMeshAgent*> byIndex_;  // crowd index → agent (null for obstacles and free slots)
  Transform::Batch batch_;
  unsigned step_ = 0;                  // crowd steps taken, to stagger the agents' steering
  std::vector<int> resting_;           // crowd indices of agents not steering in this step
  std::vector<std::pair<int, float>> quickened_;  // steering this step after resting: index, acceleration
};

}  // namespace eng::nav_detail
