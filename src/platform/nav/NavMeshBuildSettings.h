#pragma once
// Parameters of a navmesh bake (content: a NavMeshSettings component in the scene, or a record).
#include "platform/core/Reflection.h"

namespace eng {

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;     // metres kept clear of walls
  float agentHeight = 2.0f;     // metres of headroom needed
  float maxClimb = 0.4f;        // step height, metres
  float maxSlope = 45.0f;       // degrees
  float cellSize = 0.2f;        // horizontal voxel size, metres
  float cellHeight = 0.1f;      // vertical voxel size, metres
  int walkableLayers = -1;      // bit mask of layers whose static colliders are baked (-1 = all)
  int maxAgents = 512;          // crowd capacity (agents and obstacles)
  float maxAgentRadius = 3.0f;  // largest agent or obstacle radius the crowd handles, metres

  static void describe(RecordBuilder<NavMeshBuildSettings>& r);
  // The bake fields, for this record and for components that carry them (NavMeshSettings).
  template <class Builder>
  static void describeFields(Builder& b) {
    b.field("agentRadius", &NavMeshBuildSettings::agentRadius, "metres kept clear of walls").range(0.01, 50);
    b.field("agentHeight", &NavMeshBuildSettings::agentHeight, "headroom, metres").range(0.05, 100);
    b.field("maxClimb", &NavMeshBuildSettings::maxClimb, "step height, metres").range(0, 100);
    b.field("maxSlope", &NavMeshBuildSettings::maxSlope, "degrees").range(0, 89);
    b.field("cellSize", &NavMeshBuildSettings::cellSize, "voxel size, metres").range(0.01, 10);
    b.field("cellHeight", &NavMeshBuildSettings::cellHeight, "voxel height, metres").range(0.01, 10);
    b.field("walkableLayers", &NavMeshBuildSettings::walkableLayers, "layer bit mask, -1 = all");
    b.field("maxAgents", &NavMeshBuildSettings::maxAgents, "agents and obstacles at once").range(1, 100000);
    b.field("maxAgentRadius", &NavMeshBuildSettings::maxAgentRadius, "metres").range(0.01, 100);
  }
};

}  // namespace eng
