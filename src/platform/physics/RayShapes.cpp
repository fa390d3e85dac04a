#include "platform/physics/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/PhysicsWorldParts.h"

namespace eng::physics_detail {
namespace {

constexpr btScalar kEps = btScalar(1e-9);

// Sphere of radius r at the origin: the first entry of p + t d for t in [0, 1].
bool raySphere(const btVector3& p, const btVector3& d, btScalar r, btScalar& t) {
  const btScalar c = p.length2() - r * r;
  if (c <= 0) return false;  // starts inside
  const btScalar a = d.length2();
  const btScalar b = p.dot(d);
  if (a < kEps || b >= 0) return false;  // no length, or heading away
  const btScalar disc = b * b - a * c;
  if (disc < 0) return false;
  t = (-b - std::sqrt(disc)) / a;
  return t >= 0 && t <= 1;
}

bool rayBox(const btVector3& p, const btVector3& d, const btVector3& half, btScalar& t, btVector3& n) {
  if (std::fabs(p.x()) <= half.x() && std::fabs(p.y()) <= half.y() && std::fabs(p.z()) <= half.z())
    return false;  // starts inside
  btScalar tmin = 0, tmax = 1;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < kEps) {
      if (std::fabs(p[i]) > half[i]) return false;
      continue;
    }
    const btScalar inv = 1 / d[i];
    btScalar t0 = (-half[i] - p[i]) * inv, t1 = (half[i] - p[i]) * inv;
    btScalar s = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > tmin) {
      tmin = t0;
      axis = i;
      side = s;
    }
    if (t1 < tmax) tmax = t1;
    if (tmin > tmax) return false;
  }
  if (axis < 0) return false;
  t = tmin;
  n.setZero();
  n[axis] = side;
  return true;
}

// Capsule along `axis` with its segment from -hh to +hh.
bool rayCapsule(const btVector3& p, const btVector3& d, int axis, btScalar hh, btScalar r, btScalar& t,
                btVector3& n) {
  auto closestOnSegment = [&](const btVector3& q) {
    btVector3 c(0, 0, 0);
    c[axis] = btClamped(q[axis], -hh, hh);
    return c;
  };
  if ((p - closestOnSegment(p)).length2() <= r * r) return false;  // starts inside
  bool hit = false;
  btScalar best = 2;
  // The side: the infinite cylinder, within the segment's span.
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  const btScalar a = d[u] * d[u] + d[v] * d[v];
  if (a > kEps) {
    const btScalar b = p[u] * d[u] + p[v] * d[v];
    const btScalar c = p[u] * p[u] + p[v] * p[v] - r * r;
    const btScalar disc = b * b - a * c;
    if (disc >= 0) {
      const btScalar tc = (-b - std::sqrt(disc)) / a;
      const btScalar along = p[axis] + tc * d[axis];
      if (tc >= 0 && tc <= 1 && along >= -hh && along <= hh) {
        best = tc;
        hit = true;
      }
    }
  }
  // The caps: spheres at both ends.
  for (btScalar end : {-hh, hh}) {
    btVector3 centre(0, 0, 0);
    centre[axis] = end;
    btScalar ts;
    if (raySphere(p - centre, d, r, ts) && ts < best) {
      const btScalar along = p[axis] + ts * d[axis];
      if ((end < 0 && along <= -hh) || (end > 0 && along >= hh)) {
        best = ts;
        hit = true;
      }
    }
  }
  if (!hit) return false;
  t = best;
  const btVector3 q = p + d * t;
  n = (q - closestOnSegment(q));
  n /= n.length();
  return true;
}

}  // namespace

RayShapeResult rayPrimitive(const btCollisionShape& shape, const btTransform& xf, const btVector3& from,
                            const btVector3& to, btScalar& fraction, btVector3& normal) {
  const int type = shape.getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE)
    return RayShapeResult::NotPrimitive;
  const btTransform inv = xf.inverse();
  const btVector3 p = inv * from;
  const btVector3 d = inv * to - p;
  btScalar t = 0;
  btVector3 n(0, 0, 0);
  bool hit = false;
  switch (type) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
      hit = raySphere(p, d, r, t);
      if (hit) n = (p + d * t) / r;
      break;
    }
    case BOX_SHAPE_PROXYTYPE:
      hit = rayBox(p, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, n);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& c = static_cast<const btCapsuleShape&>(shape);
      hit = rayCapsule(p, d, c.getUpAxis(), c.getHalfHeight(), c.getRadius(), t, n);
      break;
    }
  }
  if (!hit) return RayShapeResult::Miss;
  fraction = t;
  normal = xf.getBasis() * n;
  return RayShapeResult::Hit;
}

namespace {

struct PrimitiveRay : btBroadphaseRayCallback {
  btVector3 from, to;
  btTransform fromXf, toXf;
  btCollisionWorld::RayResultCallback& cb;

  PrimitiveRay(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& c)
      : from(a), to(b), cb(c) {
    fromXf.setIdentity();
    fromXf.setOrigin(a);
    toXf.setIdentity();
    toXf.setOrigin(b);
    btVector3 dir = b - a;
    dir.normalize();
    m_rayDirectionInverse[0] = dir[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[0];
    m_rayDirectionInverse[1] = dir[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[1];
    m_rayDirectionInverse[2] = dir[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[2];
    m_signs[0] = m_rayDirectionInverse[0] < 0.0;
    m_signs[1] = m_rayDirectionInverse[1] < 0.0;
    m_signs[2] = m_rayDirectionInverse[2] < 0.0;
    m_lambda_max = dir.dot(b - a);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (cb.m_closestHitFraction == btScalar(0.f)) return false;  // nothing can be nearer
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!cb.needsCollision(const_cast<btCollisionObject*>(obj)->getBroadphaseHandle())) return true;
    const btCollisionShape& shape = *obj->getCollisionShape();
    btScalar fraction = 1;
    btVector3 normal;
    switch (rayPrimitive(shape, obj->getWorldTransform(), from, to, fraction, normal)) {
      case RayShapeResult::Hit:
        if (fraction < cb.m_closestHitFraction) {
          btCollisionWorld::LocalRayResult r(obj, nullptr, normal, fraction);
          cb.addSingleResult(r, true);
        }
        break;
      case RayShapeResult::Miss:
        break;
      case RayShapeResult::NotPrimitive:
        btCollisionWorld::rayTestSingle(fromXf, toXf, const_cast<btCollisionObject*>(obj), &shape,
                                        obj->getWorldTransform(), cb);
        break;
    }
    return true;
  }
};

}  // namespace

void rayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& cb) {
  PrimitiveRay ray(from, to, cb);
  const btVector3 zero(0, 0, 0);
  const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(from, to, ray, zero, zero);
}


namespace {

// Whether leaf `a` of tree `sa` comes before leaf `b` of tree `sb` in the broadphase's walk: the
// trees in their order, and within a tree a node's second child before its first.
bool walkedBefore(const btDbvtNode* a, int sa, const btDbvtNode* b, int sb) {
  if (sa != sb) return sa < sb;
  auto depth = [](const btDbvtNode* n) {
    int d = 0;
    for (; n->parent; n = n->parent) ++d;
    return d;
  };
  int da = depth(a), db = depth(b);
  for (; da > db; --da) a = a->parent;
  for (; db > da; --db) b = b->parent;
  while (a->parent != b->parent) {
    a = a->parent;
    b = b->parent;
  }
  return a->parent && a->parent->childs[1] == a;
}

RayTree::Box boxOf(const btDbvtVolume& v) {
  const btVector3& lo = v.Mins();
  const btVector3& hi = v.Maxs();
  return {{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}};
}

}  // namespace

void RayTree::rebuild(const SplitBroadphase& broadphase) {
  stale_ = false;
  nodes_.clear();
  leaves_.clear();
  depth_ = 0;
  size_t leaves = 0;
  for (int tree = 0; tree < SplitBroadphase::kTrees; ++tree) leaves += static_cast<size_t>(broadphase.tree(tree).m_leaves);
  nodes_.reserve(leaves);
  leaves_.reserve(leaves);
  for (int tree = 0; tree < SplitBroadphase::kTrees; ++tree) {
    const btDbvtNode* root = broadphase.tree(tree).m_root;
    roots_[tree].empty = root == nullptr;
    if (!root) continue;
    roots_[tree].box = boxOf(root->volume);
    roots_[tree].ref = copy(root, tree, 1);
  }
  stack_.resize(depth_ + 1 + SplitBroadphase::kTrees);  // a pending box a level, and every tree's root
}

// Copies the subtree below `n` depth first, the second child (walked first by Bullet) nearest its
// parent; returns its reference.
int32_t RayTree::copy(const btDbvtNode* n, int tree, size_t depth) {
  depth_ = std::max(depth_, depth);
  if (n->isleaf()) {
    const auto* bp = static_cast<const btBroadphaseProxy*>(n->data);
    leaves_.push_back({boxOf(n->volume), n, static_cast<const btCollisionObject*>(bp->m_clientObject),
                       static_cast<uint32_t>(bp->m_collisionFilterGroup), bp->m_collisionFilterMask, tree});
    return ~static_cast<int32_t>(leaves_.size() - 1);
  }
  // The nodes lie scattered: ask for both children before walking down the first.
  __builtin_prefetch(n->childs[0]);
  __builtin_prefetch(n->childs[1]);
  const auto at = static_cast<int32_t>(nodes_.size());
  nodes_.emplace_back();
  for (int i : {1, 0}) {
    const Box box = boxOf(n->childs[i]->volume);
    const int32_t ref = copy(n->childs[i], tree, depth + 1);
    Node& self = nodes_[static_cast<size_t>(at)];
    self.box[i] = box;
    self.child[i] = ref;
  }
  return at;
}

void rayTestClosest(const SplitBroadphase& broadphase, RayTree& tree, const btVector3& from,
                    const btVector3& to, btScalar reach, const RayFilter& filter,
                    btCollisionWorld::RayResultCallback& cb) {
  tree.refresh(broadphase);
  PrimitiveRay ray(from, to, cb);
  const btScalar length = ray.m_lambda_max;
  // Rounding slack between a box's entry and the entry of the shape inside it (metres).
  const btVector3 far = from.absolute();
  const btScalar slack = btScalar(1e-4) * (1 + length + far[far.maxAxis()]);
  using Pending = RayTree::Pending;
  const RayTree::Leaf* best = nullptr;

  // Where the ray enters a box widened by `reach`, by a branch-free slab test. A box holds the
  // boxes below it and the arithmetic is Bullet's, so a node passes whenever a leaf below it passes
  // Bullet's own test; leaves are then tested exactly as Bullet tests them.
  const btScalar ox = from.x(), oy = from.y(), oz = from.z();
  const btScalar ix = ray.m_rayDirectionInverse.x(), iy = ray.m_rayDirectionInverse.y(),
                 iz = ray.m_rayDirectionInverse.z();
  auto span = [&](const RayTree::Box& b, btScalar& entry) __attribute__((always_inline)) {
    const btScalar ax = (b.lo[0] - reach - ox) * ix, bx = (b.hi[0] + reach - ox) * ix;
    const btScalar ay = (b.lo[1] - reach - oy) * iy, by = (b.hi[1] + reach - oy) * iy;
    const btScalar az = (b.lo[2] - reach - oz) * iz, bz = (b.hi[2] + reach - oz) * iz;
    entry = std::max(std::max(std::min(ax, bx), std::min(ay, by)), std::min(az, bz));
    const btScalar exit = std::min(std::min(std::max(ax, bx), std::max(ay, by)), std::max(az, bz));
    return entry <= exit && exit > 0 && entry < length;
  };
  // Bullet's own test of a leaf's box.
  auto enters = [&](const RayTree::Box& b) {
    const btVector3 bounds[2] = {btVector3(b.lo[0], b.lo[1], b.lo[2]), btVector3(b.hi[0], b.hi[1], b.hi[2])};
    btScalar entry;
    return btRayAabb2(ray.from, ray.m_rayDirectionInverse, ray.m_signs, bounds, entry, 0, ray.m_lambda_max);
  };

  auto visit = [&](const RayTree::Leaf& leaf) {
    if (!(leaf.group & filter.mask)) return;
    if (!tagged(leaf.cls) || (!filter.triggers && (leaf.cls & kClassTrigger))) return;  // the pairing class
    if (!enters(leaf.box)) return;
    const btCollisionObject* obj = leaf.object;
    const btScalar bestFraction = cb.m_closestHitFraction;
    auto first = [&] { return best && walkedBefore(leaf.node, leaf.tree, best->node, best->tree); };
    const btCollisionShape& shape = *obj->getCollisionShape();
    btScalar fraction = 1;
    btVector3 normal;
    switch (rayPrimitive(shape, obj->getWorldTransform(), from, to, fraction, normal)) {
      case RayShapeResult::Hit:
        if (fraction < bestFraction || (fraction == bestFraction && first())) {
          btCollisionWorld::LocalRayResult r(obj, nullptr, normal, fraction);
          cb.addSingleResult(r, true);
          best = &leaf;
        }
        break;
      case RayShapeResult::Miss:
        break;
      case RayShapeResult::NotPrimitive: {
        // Bullet's own test keeps only hits nearer than the callback's fraction: let an equal one
        // through when this collider comes first in Bullet's walk.
        if (first()) cb.m_closestHitFraction = std::nextafter(bestFraction, btScalar(2));
        const btCollisionObject* before = cb.m_collisionObject;
        btCollisionWorld::rayTestSingle(ray.fromXf, ray.toXf, const_cast<btCollisionObject*>(obj), &shape,
                                        obj->getWorldTransform(), cb);
        if (cb.m_collisionObject != before)
          best = &leaf;
        else
          cb.m_closestHitFraction = bestFraction;
        break;
      }
    }
  };

  // The trees' roots go on the one stack, the nearest on top: the walk goes nearest box first
  // across the trees, and the nearest hit in one bounds the walk of the others.
  Pending roots[SplitBroadphase::kTrees];
  int count = 0;
  for (int t = 0; t < SplitBroadphase::kTrees; ++t) {
    const RayTree::Root& root = tree.root(t);
    btScalar entry;
    if (root.empty || !span(root.box, entry)) continue;
    int at = count++;
    for (; at > 0 && roots[at - 1].entry < entry; --at) roots[at] = roots[at - 1];
    roots[at] = {root.ref, entry};
  }
  {
    Pending* const bottom = tree.stack();
    Pending* top = bottom;  // one past the last pending box
    for (int i = 0; i < count; ++i) *top++ = roots[i];
    while (top != bottom) {
      --top;
      const btScalar bound = cb.m_closestHitFraction * length + slack;
      if (top->entry > bound) continue;
      const int32_t ref = top->ref;
      if (ref < 0) {
        visit(tree.leaf(ref));
        continue;
      }
      const RayTree::Node& n = tree.node(ref);
      Pending nearer{0, 0}, farther{0, 0};
      bool haveNearer = false, haveFarther = false;
      for (int i : {0, 1}) {
        btScalar e;
        if (!span(n.box[i], e) || e > bound) continue;
        if (!haveNearer) {
          nearer = {n.child[i], e};
          haveNearer = true;
        } else if (e < nearer.entry) {
          farther = nearer;
          nearer = {n.child[i], e};
          haveFarther = true;
        } else {
          farther = {n.child[i], e};
          haveFarther = true;
        }
      }
      if (haveFarther) *top++ = farther;
      if (haveNearer) *top++ = nearer;
    }
  }
}

}  // namespace eng::physics_detail
