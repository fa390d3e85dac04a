#include "platform/nav/NavMeshSettings.h"

namespace eng {

void NavMeshSettings::describe(ClassBuilder<NavMeshSettings>& c) {
  c.field("agentRadius", &NavMeshSettings::agentRadius, "metres kept clear of walls").range(0.01, 50);
  c.field("agentHeight", &NavMeshSettings::agentHeight, "headroom, metres").range(0.05, 100);
  c.field("maxClimb", &NavMeshSettings::maxClimb, "step height, metres").range(0, 100);
  c.field("maxSlope", &NavMeshSettings::maxSlope, "degrees").range(0, 89);
  c.field("cellSize", &NavMeshSettings::cellSize, "voxel size, metres").range(0.01, 10);
  c.field("cellHeight", &NavMeshSettings::cellHeight, "voxel height, metres").range(0.01, 10);
  c.field("walkableLayers", &NavMeshSettings::walkableLayers, "layer bit mask, -1 = all");
  c.field("maxAgents", &NavMeshSettings::maxAgents, "agents and obstacles at once").range(1, 100000);
  c.field("maxAgentRadius", &NavMeshSettings::maxAgentRadius, "metres").range(0.01, 100);
  c.field("bakeOnLoad", &NavMeshSettings::bakeOnLoad, "bake when the scene has loaded");
}

TORVANE_REGISTER_COMPONENT(NavMeshSettings)

}  // namespace eng
