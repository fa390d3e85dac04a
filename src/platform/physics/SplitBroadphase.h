#pragma once
// The physics world's broadphase. Colliders that can start a pair (triggers, and colliders of
// dynamic bodies) live in Bullet's two trees; the rest (static and kinematic solids) never pair with
// one another, so they live in two query-only trees of their own, one for those at rest and one
// for those that moved lately. The pair search looks for their pairs against Bullet's trees only,
// so a crowd of them moving costs little; rays and box queries walk all four trees.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <vector>

namespace eng::physics_detail {

class SplitBroadphase : public btDbvtBroadphase {
 public:
  // The order rays and box queries walk the trees in: Bullet's two, then the query-only ones.
  enum Tree { kBulletMoving = 0, kBulletResting = 1, kQueryResting = 2, kQueryMoving = 3, kTrees = 4 };

  SplitBroadphase() = default;
  ~SplitBroadphase() override;
  SplitBroadphase(const SplitBroadphase&) = delete;
  SplitBroadphase& operator=(const SplitBroadphase&) = delete;

  // Whether a collider of this pairing class (a proxy's mask field) pairs with none of its kind.
  static bool queryOnly(int pairingClass);
  const btDbvt& tree(int t) const { return t < kQueryResting ? m_sets[t] : query_[t - kQueryResting]; }

  btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int shapeType, void* user, int group,
                                 int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi, btDispatcher* dispatcher) override;
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb,
               const btVector3& lo = btVector3(0, 0, 0), const btVector3& hi = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& cb) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void getBroadphaseAabb(btVector3& lo, btVector3& hi) const override;
  void resetPool(btDispatcher* dispatcher) override;

 private:
  struct QueryProxy : btDbvtProxy {
    using btDbvtProxy::btDbvtProxy;
    int tree = kQueryResting;
    uint32_t movedAt = 0;  // the pair search's count when it last moved
    size_t slot = 0;       // in moving_, while in the moving tree
  };
  static QueryProxy* queryProxy(btBroadphaseProxy* p);
  // Pairs of `leaf` (of a query-only collider) with Bullet's trees.
  void pairWithBulletTrees(const btDbvtNode* leaf);
  // Pairs of a Bullet-tree collider's `leaf` with the query-only trees.
  void pairWithQueryTrees(const btDbvtNode* leaf);
  void moveTo(QueryProxy& p, int tree);

  btDbvt query_[2];
  std::vector<QueryProxy*> moving_;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
  uint32_t searches_ = 0;
};

}  // namespace eng::physics_detail
