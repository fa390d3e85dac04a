#pragma once
// Parameters of a navmesh bake (content: a NavMeshSettings component in the scene, or a record).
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
  }
};

}  // namespace eng
