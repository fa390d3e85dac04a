#pragma once
// Parameters of a navmesh bake (content: a NavMeshSettings component in the scene, or a record).
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Reflection.h"

namespace eng {

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float maxClimb = 0.4f;
  float maxSlope = 45.0f;
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  int walkableLayers = -1;
  int maxAgents = 512;
  float maxAgentRadius = 3.0f;
  // The box baked, world space: geometry outside it (ground that is only a horizon, say) is left
  // out of the navmesh and costs the bake nothing. Both corners at the origin bake everything.
  Vec3 boundsMin{0.0f};
  Vec3 boundsMax{0.0f};

  bool bounded() const { return boundsMin != Vec3(0.0f) || boundsMax != Vec3(0.0f); }
  // What is wrong with the bake box, as (field, message) pairs; none when it is usable.
  void checkBounds(std::vector<std::pair<std::string, std::string>>& problems) const;

  static void describe(RecordBuilder<NavMeshBuildSettings>& r);
  // The bake fields, for this record and for components that carry them (NavMeshSettings).
  template <class Builder>
  static void describeFields(Builder& b) {
    b.field("agentRadius", &NavMeshBuildSettings::agentRadius, "distance kept clear of walls")
        .unit("m")
        .range(0.01, 50);
    b.field("agentHeight", &NavMeshBuildSettings::agentHeight, "headroom needed").unit("m").range(0.05, 100);
    b.field("maxClimb", &NavMeshBuildSettings::maxClimb, "highest step climbed").unit("m").range(0, 100);
    b.field("maxSlope", &NavMeshBuildSettings::maxSlope, "steepest slope walked")
        .unit("degrees")
        .range(0, 89);
    b.field("cellSize", &NavMeshBuildSettings::cellSize, "horizontal voxel size").unit("m").range(0.01, 10);
    b.field("cellHeight", &NavMeshBuildSettings::cellHeight, "vertical voxel size").unit("m").range(0.01, 10);
    b.field("walkableLayers", &NavMeshBuildSettings::walkableLayers,
            "bit mask of layers whose static colliders are baked, -1 = all");
    b.field("maxAgents", &NavMeshBuildSettings::maxAgents, "crowd capacity: agents and obstacles at once")
        .range(1, 100000);
    b.field("maxAgentRadius", &NavMeshBuildSettings::maxAgentRadius,
            "largest agent or obstacle radius the crowd handles")
        .unit("m")
        .range(0.01, 100);
    b.field("boundsMin", &NavMeshBuildSettings::boundsMin,
            "lowest corner of the box baked, world space (both corners at [0, 0, 0]: no box, all is baked)")
        .unit("m");
    b.field("boundsMax", &NavMeshBuildSettings::boundsMax,
            "highest corner of the box baked (world space): geometry outside the box is not baked")
        .unit("m");
  }
};

}  // namespace eng
