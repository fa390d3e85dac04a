#pragma once
// Scene queries and global physics settings. Queries hit trigger colliders unless the caller passes
// QueryTriggers::Ignore. Layers: an object's layer L is the bit 1 << L of a LayerMask; the layer
// collision matrix and per-pair ignores filter which colliders touch each other.
// Pointers in results are valid until the end of the frame (objects are destroyed at frame end).
#include "platform/core/DebugLine.h"
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;

using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = ~0u;
enum class QueryTriggers { Hit, Ignore };

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;              // metres from the query origin along the direction
  Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
  Transform* transform = nullptr;  // the body's transform, else the collider's
};


class Physics {
 public:
  // Closest hit along `dir` (normalised here) within maxDistance metres.
  static std::optional<RaycastHit> raycast(Vec3 origin, Vec3 dir, float maxDistance = kMaxDistance,
                                           LayerMask mask = kAllLayers, QueryTriggers t = QueryTriggers::Hit);
  // Every collider hit (one hit each), in the order the library reports them: not sorted.
  static std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 dir, float maxDistance = kMaxDistance,
                                            LayerMask mask = kAllLayers,
                                            QueryTriggers t = QueryTriggers::Hit);
  // First hit of `from` → `to`.
  static std::optional<RaycastHit> linecast(Vec3 from, Vec3 to, LayerMask mask = kAllLayers,
                                            QueryTriggers t = QueryTriggers::Hit);
  // Sweeps a sphere of `radius` from `origin` along `dir`.
  static std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 dir,
                                              float maxDistance = kMaxDistance, LayerMask mask = kAllLayers,
                                              QueryTriggers t = QueryTriggers::Hit);
  // Sweeps a capsule whose end spheres are centred on point1 and point2.
  static std::optional<RaycastHit> capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 dir,
                                               float maxDistance = kMaxDistance, LayerMask mask = kAllLayers,
                                               QueryTriggers t = QueryTriggers::Hit);
  // Whether a capsule (end sphere centres point1, point2) overlaps any collider.
  static bool checkCapsule(Vec3 point1, Vec3 point2, float radius, LayerMask mask = kAllLayers,
                           QueryTriggers t = QueryTriggers::Hit);
  static bool checkSphere(Vec3 centre, float radius, LayerMask mask = kAllLayers,
                          QueryTriggers t = QueryTriggers::Hit);
  // Colliders overlapping the sphere, each once, in library order.
  static std::vector<Collider*> overlapSphere(Vec3 centre, float radius, LayerMask mask = kAllLayers,
                                              QueryTriggers t = QueryTriggers::Hit);

  // Layer collision matrix (symmetric). A physics world starts from the project's matrix: every
  // pair collides except those given here (the game's layer table sets them once).
  static void setProjectIgnoredLayerPairs(std::vector<std::pair<int, int>> pairs);
  static const std::vector<std::pair<int, int>>& projectIgnoredLayerPairs();
  static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool getIgnoreLayerCollision(int layerA, int layerB);
  // Collider pair ignoring; lasts until either collider is destroyed.
  static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool getIgnoreCollision(const Collider& a, const Collider& b);

  static Vec3 gravity();  // metres per second squared
  static void setGravity(Vec3 g);

  // Collider outlines (and contact points) for the debug view.
  static void debugLines(std::vector<DebugLine>& out);

  // Distance used when a query is given an infinite or non-positive-and-unbounded range (metres).
  static constexpr float kMaxDistance = 100000.0f;
};

}  // namespace eng
