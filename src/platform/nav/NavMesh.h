#pragma once
// The scene's navigation mesh: baked with Recast from the static walkable colliders, queried with
// Detour. Agents (NavMeshAgent) move on it in a crowd that avoids agents and obstacles.
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/physics/Physics.h"

namespace eng {

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<Vec3> corners;  // from the start to the end (or as near as the mesh allows)
  float length() const;
};

// A triangle of level geometry for a bake (world space, any winding).
struct NavTriangle {
  Vec3 a, b, c;
};

class NavMesh {
 public:
  // Bakes from the scene's static, solid, enabled colliders on walkable layers (not those on
  // objects with an agent or obstacle). Agents already enabled are placed again. False (with a log
  // line) when nothing walkable was found.
  static bool bake(const NavMeshBuildSettings& settings);
  // Bakes from explicit triangles (tools, benchmarks).
  static bool bake(const NavMeshBuildSettings& settings, const std::vector<NavTriangle>& triangles);
  static void clear();
  static bool isBaked();
  static int polygonCount();
  // Nearest point on the mesh within maxDistance metres (horizontally; half that vertically).
  static std::optional<Vec3> samplePosition(Vec3 p, float maxDistance);
  static NavMeshPath calculatePath(Vec3 from, Vec3 to);
  // Polygon edges of the mesh for the debug view.
  static void debugLines(std::vector<DebugLine>& out);
  // The static colliders a bake would use, as triangles.
  static std::vector<NavTriangle> collectGeometry(const NavMeshBuildSettings& settings);

  // Crowd steering by distance from a point the game cares about (the player), set each frame:
  // agents within `fullRadius` metres sample their way round each other at full quality every
  // frame; those out to `farRadius` at a coarse quality, steering every fourth frame; those beyond
  // only keep apart (no velocity sampling), steering every eighth frame. Between two steerings an
  // agent moves on at its velocity. Without a focus (the default, after clearAvoidanceFocus and
  // after a scene is unloaded) every agent steers at full quality every frame.
  static constexpr float kFullAvoidanceRadius = 12, kFarAvoidanceRadius = 30;
  static void setAvoidanceFocus(Vec3 point, float fullRadius = kFullAvoidanceRadius,
                                float farRadius = kFarAvoidanceRadius);
  static void clearAvoidanceFocus();
  // The point set as the focus, if one is set.
  static std::optional<Vec3> avoidanceFocus();
};

}  // namespace eng
