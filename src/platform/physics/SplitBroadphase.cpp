/*
 * Sorts collision proxies into two kinds and keeps those that cannot pair with each other in two
 * extra bounding-volume trees beside Bullet's. createProxy picks the side by pairing class;
 * destroyProxy and setAabb recover it from the proxy's stage mark. Creating a proxy, or moving it
 * out of its stored box, searches the query-only or Bullet trees opposite it at once and offers
 * overlaps to the shared pair cache. calculateOverlappingPairs advances the counter that decides
 * when a moved proxy returns to the resting tree. A proxy's tree and slot must change together
 * with moving_.
 */
#include "platform/physics/SplitBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "platform/physics/PhysicsWorldParts.h"

namespace eng::physics_detail {
namespace {

// Marks a query-only collider's proxy (Bullet's own stages are 0 and up).
constexpr int kQueryStage = -1;
// How far a moving query-only box is grown beyond its collider, so that small moves leave it be
// (metres).
constexpr btScalar kMargin = btScalar(0.05);
// Pair searches a query-only collider stays among the moving after its last move.
constexpr uint32_t kRestAfter = 2;

// Offers the pair of two overlapping leaves to the pair cache (whose filter decides).
struct PairLeaves : btDbvt::ICollide {
  btDbvtBroadphase& bp;
  explicit PairLeaves(btDbvtBroadphase& b) : bp(b) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    auto* pa = static_cast<btBroadphaseProxy*>(a->data);
    auto* pb = static_cast<btBroadphaseProxy*>(b->data);
    if (pa == pb) return;
    bp.m_paircache->addOverlappingPair(pa, pb);
    // Bullet's cleanup uses this count to size the batch of pairs it examines, so pairs added here
    // must be counted too.
    ++bp.m_newpairs;
  }
};

struct RayLeaves : btDbvt::ICollide {
  btBroadphaseRayCallback& cb;
  explicit RayLeaves(btBroadphaseRayCallback& c) : cb(c) {}
  void Process(const btDbvtNode* leaf) override { cb.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

struct BoxLeaves : btDbvt::ICollide {
  btBroadphaseAabbCallback& cb;
  explicit BoxLeaves(btBroadphaseAabbCallback& c) : cb(c) {}
  void Process(const btDbvtNode* leaf) override { cb.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

struct CollectLeaves : btDbvt::ICollide {
  std::vector<btBroadphaseProxy*> out;
  void Process(const btDbvtNode* leaf) override { out.push_back(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

}  // namespace

SplitBroadphase::~SplitBroadphase() {
  for (btDbvt& t : query_) {
    CollectLeaves left;
    if (t.m_root) btDbvt::enumLeaves(t.m_root, left);
    // The trees free only their own nodes, so proxies still present are deleted here.
    for (btBroadphaseProxy* p : left.out) delete queryProxy(p);
  }
}

bool SplitBroadphase::queryOnly(int cls) {
  return tagged(cls) && !(cls & (kClassTrigger | kClassDynamic));
}

SplitBroadphase::QueryProxy* SplitBroadphase::queryProxy(btBroadphaseProxy* p) {
  auto* d = static_cast<btDbvtProxy*>(p);
  // Tested before the downcast because Bullet's own proxies lack the extra fields.
  return d->stage == kQueryStage ? static_cast<QueryProxy*>(d) : nullptr;
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& lo, const btVector3& hi, int shapeType, void* user,
                                                int group, int mask, btDispatcher* dispatcher) {
  if (!queryOnly(mask)) {
    auto* p = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(lo, hi, shapeType, user, group, mask, dispatcher));
    pairWithQueryTrees(p->leaf);
    return p;
  }
  auto* p = new QueryProxy(lo, hi, user, group, mask);
  p->stage = kQueryStage;
  // Ids come from Bullet's counter so that both kinds share one sequence; the pair cache tells
  // proxies apart by id.
  p->m_uniqueId = ++m_gid;
  p->leaf = query_[0].insert(btDbvtVolume::FromMM(lo, hi), p);
  pairWithBulletTrees(p->leaf);
  return p;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  QueryProxy* p = queryProxy(proxy);
  if (!p) {
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    return;
  }
  if (p->tree == kQueryMoving) {
    // The last entry fills the gap and has its slot corrected, which also works when p is itself
    // last.
    moving_[p->slot] = moving_.back();
    moving_[p->slot]->slot = p->slot;
    moving_.pop_back();
  }
  query_[p->tree - kQueryResting].remove(p->leaf);
  // Cached pairs point at p, so they must go before the delete.
  m_paircache->removeOverlappingPairsContainingProxy(p, dispatcher);
  delete p;
  m_needcleanup = true;
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi,
                              btDispatcher* dispatcher) {
  QueryProxy* p = queryProxy(proxy);
  if (!p) {
    auto* d = static_cast<btDbvtProxy*>(proxy);
    const btDbvtNode* before = d->leaf;
    // Copied because the base call may refit or reinsert the leaf. If leaf and box both come out
    // the same, this move can bring no new overlap with the query-only trees and the search is
    // skipped.
    const btDbvtVolume was = before->volume;
    btDbvtBroadphase::setAabb(proxy, lo, hi, dispatcher);
    if (d->leaf != before || NotEqual(d->leaf->volume, was)) pairWithQueryTrees(d->leaf);
    return;
  }
  p->m_aabbMin = lo;
  p->m_aabbMax = hi;
  p->movedAt = searches_;
  bool grown = true;
  if (p->tree == kQueryResting) {
    moveTo(*p, kQueryMoving);
  } else {
    btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    // update returns false while the stored box still contains the new one. A box from 0 to 1 is
    // stored as -0.05 to 1.05: a move to 0.04..1.04 changes nothing, while one to 0.06..1.06 is
    // stored as 0.01..1.11 and searched again.
    grown = query_[1].update(p->leaf, box, kMargin);
  }
  if (grown) {
    pairWithBulletTrees(p->leaf);
    m_needcleanup = true;
  }
}

void SplitBroadphase::moveTo(QueryProxy& p, int tree) {
  query_[p.tree - kQueryResting].remove(p.leaf);
  btDbvtVolume box = btDbvtVolume::FromMM(p.m_aabbMin, p.m_aabbMax);
  if (tree == kQueryMoving) {
    box.Expand(btVector3(kMargin, kMargin, kMargin));
    p.slot = moving_.size();
    moving_.push_back(&p);
  } else {
    moving_[p.slot] = moving_.back();
    moving_[p.slot]->slot = p.slot;
    moving_.pop_back();
  }
  p.leaf = query_[tree - kQueryResting].insert(box, &p);
  p.tree = tree;
}

void SplitBroadphase::pairWithBulletTrees(const btDbvtNode* leaf) {
  PairLeaves pair(*this);
  for (btDbvt& t : m_sets) t.collideTTpersistentStack(t.m_root, leaf, pair);
}

void SplitBroadphase::pairWithQueryTrees(const btDbvtNode* leaf) {
  PairLeaves pair(*this);
  for (btDbvt& t : query_) t.collideTTpersistentStack(t.m_root, leaf, pair);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  ++searches_;
  // Those that stopped moving go back among the resting (with their boxes shrunk to fit).
  for (size_t i = moving_.size(); i-- > 0;)
    if (searches_ - moving_[i]->movedAt >= kRestAfter) {
      // The loop runs backwards because moveTo swaps the last entry into the freed slot, and that
      // entry has already been examined. A proxy moved at count 5 stays at 6 and goes to rest at
      // 7; unsigned subtraction keeps this right when the counter wraps.
      moveTo(*moving_[i], kQueryResting);
      m_needcleanup = true;
    }
  // Rebalances a little per search: 250 leaves give 1 + 2 = 3 passes.
  for (btDbvt& t : query_) t.optimizeIncremental(1 + t.m_leaves / 100);
}

void SplitBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb,
                              const btVector3& lo, const btVector3& hi) {
  btDbvtBroadphase::rayTest(from, to, cb, lo, hi);
  RayLeaves leaves(cb);
  // rayStack_ is scratch space kept between rays, so one ray must finish before another starts.
  for (const btDbvt& t : query_)
    t.rayTestInternal(t.m_root, from, to, cb.m_rayDirectionInverse, cb.m_signs, cb.m_lambda_max, lo, hi,
                      rayStack_, leaves);
}

void SplitBroadphase::aabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& cb) {
  btDbvtBroadphase::aabbTest(lo, hi, cb);
  BoxLeaves leaves(cb);
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  for (const btDbvt& t : query_) t.collideTV(t.m_root, box, leaves);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& lo, btVector3& hi) const {
  btDbvtBroadphase::getBroadphaseAabb(lo, hi);
  // With its own trees empty, the base call yields a zero box at the origin, which must not be
  // merged: a lone query-only box from 10 to 11 would otherwise give 0 to 11.
  bool any = m_sets[0].m_root || m_sets[1].m_root;
  for (const btDbvt& t : query_) {
    if (!t.m_root) continue;
    const btDbvtVolume& v = t.m_root->volume;
    if (any) {
      lo.setMin(v.Mins());
      hi.setMax(v.Maxs());
    } else {
      lo = v.Mins();
      hi = v.Maxs();
      any = true;
    }
  }
}

void SplitBroadphase::resetPool(btDispatcher* dispatcher) {
  // Bullet's reset restarts the id counter, which would hand out ids still held by query-only
  // proxies.
  if (query_[0].empty() && query_[1].empty()) btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace eng::physics_detail
