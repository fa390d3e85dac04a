#include "platform/nav/NavMeshBuildSettings.h"

namespace eng {

void NavMeshBuildSettings::describe(RecordBuilder<NavMeshBuildSettings>& r) {
  r.field("agentRadius", &NavMeshBuildSettings::agentRadius, "metres kept clear of walls").range(0.01, 50);
  r.field("agentHeight", &NavMeshBuildSettings::agentHeight, "headroom, metres").range(0.05, 100);
  r.field("maxClimb", &NavMeshBuildSettings::maxClimb, "step height, metres").range(0, 100);
  r.field("maxSlope", &NavMeshBuildSettings::maxSlope, "degrees").range(0, 89);
  r.field("cellSize", &NavMeshBuildSettings::cellSize, "voxel size, metres").range(0.01, 10);
  r.field("cellHeight", &NavMeshBuildSettings::cellHeight, "voxel height, metres").range(0.01, 10);
  r.field("walkableLayers", &NavMeshBuildSettings::walkableLayers, "layer bit mask, -1 = all");
  r.field("maxAgents", &NavMeshBuildSettings::maxAgents, "agents and obstacles at once").range(1, 100000);
  r.field("maxAgentRadius", &NavMeshBuildSettings::maxAgentRadius, "metres").range(0.01, 100);
}

}  // namespace eng
