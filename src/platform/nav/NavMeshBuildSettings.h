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
};

}  // namespace eng
