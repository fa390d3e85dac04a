#pragma once
// Exact ray tests against the primitive shapes (box, sphere, capsule), which Bullet would test by
// iterating a general convex cast. The answers follow Bullet's conventions: a ray that starts
// inside a shape does not hit it, and the fraction is along from→to.
#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "platform/physics/SplitBroadphase.h"

#include <cstdint>
#include <vector>

namespace eng::physics_detail {

enum class RayShapeResult { Miss, Hit, NotPrimitive };

// `fraction` (0..1 along from→to) and the world-space `normal` are written on a hit.
RayShapeResult rayPrimitive(const btCollisionShape& shape, const btTransform& xf, const btVector3& from,
                            const btVector3& to, btScalar& fraction, btVector3& normal);

// btCollisionWorld::rayTest with the primitive shapes tested exactly; other shapes (meshes) go
// through Bullet's own single-object test. `cb` filters and collects as in rayTest.
void rayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& cb);

// Which colliders a closest-hit walk tests: those whose broadphase group (the bit of their layer)
// is in `mask`, and triggers only when `triggers` is set.
struct RayFilter {
  uint32_t mask = ~0u;
  bool triggers = true;
};

// A compact copy of the broadphase's trees for closest-hit ray walks: each node holds both
// children's boxes (one cache line a node, laid out in walk order), leaves hold their collision
// object and filter fields. Copied again on the first walk after `invalidate` (the world calls it
// whenever the broadphase may have changed: a step, an object added or removed).
class RayTree {
 public:
  void invalidate() { stale_ = true; }

  struct Box {
    btScalar lo[3], hi[3];
  };
  struct alignas(64) Node {
    Box box[2];
    int32_t child[2];  // >= 0: a node; < 0: ~leaf
  };
  struct Leaf {
    Box box;  // the broadphase leaf's box, as Bullet's walk tests it
    const btDbvtNode* node;
    const btCollisionObject* object;
    uint32_t group;
    int cls;
    int tree;
  };
  struct Root {
    Box box;
    int32_t ref = 0;
    bool empty = true;
  };

  // Brings the copy up to date with `broadphase` if it was invalidated.
  void refresh(const SplitBroadphase& broadphase) {
    if (stale_) rebuild(broadphase);
  }
  const Root& root(int tree) const { return roots_[tree]; }
  const Node& node(int32_t i) const { return nodes_[static_cast<size_t>(i)]; }
  const Leaf& leaf(int32_t ref) const { return leaves_[static_cast<size_t>(~ref)]; }
  // Room for a walk's pending boxes.
  struct Pending {
    int32_t ref;     // a node, or ~leaf
    btScalar entry;  // where the ray enters its (widened) box
  };
  Pending* stack() { return stack_.data(); }

 private:
  void rebuild(const SplitBroadphase& broadphase);
  int32_t copy(const btDbvtNode* n, int tree, size_t depth);

  std::vector<Node> nodes_;
  std::vector<Leaf> leaves_;
  Root roots_[SplitBroadphase::kTrees];
  std::vector<Pending> stack_;
  size_t depth_ = 0;  // of the deepest leaf, the roots at 1
  bool stale_ = true;
};

// The nearest hit, exactly as rayTest above reports it to `cb` (the same collider, fraction and
// normal; on equal fractions the collider rayTest meets first), found by walking the broadphase's
// trees (through `tree`, refreshed from `broadphase` first) nearest box first and never past the
// nearest hit so far; the trees of objects that have not moved lately go first, so the ray is often
// short before it meets the moving ones. `reach` bounds how far any shape may stand outside its
// broadphase box (objects moved since their boxes were refreshed); boxes are widened by it before
// they are skipped. `cb` only collects: the filter decides.
void rayTestClosest(const SplitBroadphase& broadphase, RayTree& tree, const btVector3& from,
                    const btVector3& to, btScalar reach, const RayFilter& filter,
                    btCollisionWorld::RayResultCallback& cb);

}  // namespace eng::physics_detail
