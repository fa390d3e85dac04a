/*
 * Forwards scene queries and global physics settings to the current PhysicsWorld. A query fetches
 * the world, checks its input, builds a temporary Bullet shape where it needs one, and hands casts
 * on with a unit direction and a bounded distance. Without a world, or with input that fails a
 * check, it returns an empty result or false. The project's ignored layer pairs are kept here in a
 * static list that does not depend on a world.
 */
#include "platform/physics/Physics.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

using physics_detail::bt;
using physics_detail::PhysicsWorld;

namespace {

PhysicsWorld* world() {
  PhysicsWorld* w = PhysicsWorld::current();
  if (!w) {
    // The missing world is logged on the first call only, so repeated queries do not flood the
    // log; each caller still has to handle the null.
    static bool told = false;
    if (!told) Log::warning("physics: query made with no physics module installed");
    told = true;
  }
  return w;
}

// Validates a query; normalises the direction and bounds the distance. False: no result.
bool prepare(const char* what, const Vec3& origin, Vec3& dir, float& dist) {
  // Only NaN is refused for the distance; positive infinity passes and is cut to kMaxDistance
  // below.
  if (!math::isFinite(origin) || !math::isFinite(dir) || std::isnan(dist)) {
    Log::warning(std::string("physics: ") + what + ": origin, direction and distance must be finite");
    return false;
  }
  const float len = glm::length(dir);
  // A direction with no length cannot be normalised; it ends the query without a log line, as for
  // a linecast whose two ends coincide.
  if (len < 1e-12f) return false;
  dir /= len;
  if (!(dist <= Physics::kMaxDistance)) dist = Physics::kMaxDistance;
  return dist > 0;
}

bool checkRadius(const char* what, float r) {
  // NaN fails r > 0, so it is refused along with zero and negative radii.
  if (r > 0 && std::isfinite(r)) return true;
  Log::warning(std::string("physics: ") + what + ": radius must be positive and finite");
  return false;
}

// A capsule whose local Y runs from p1 to p2: transform and cylinder length.
btTransform capsuleFrame(const Vec3& p1, const Vec3& p2, float& length) {
  const Vec3 axis = p2 - p1;
  length = glm::length(axis);
  Quat q(1, 0, 0, 0);
  // Coinciding ends give no axis to divide by; the identity rotation stays and the capsule is in
  // effect a sphere.
  if (length > 1e-6f) {
    const btVector3 up(0, 1, 0), d = bt(axis / length);
    const float c = up.dot(d);
    // Straight down there is no unique shortest arc, so a half turn about X is used: p1 (0,2,0)
    // and p2 (0,0,0) give c = -1, length 2 and centre (0,1,0).
    if (c < -0.9999f) return btTransform(btQuaternion(btVector3(1, 0, 0), SIMD_PI), bt((p1 + p2) * 0.5f));
    return btTransform(shortestArcQuat(up, d), bt((p1 + p2) * 0.5f));
  }
  return btTransform(bt(q), bt((p1 + p2) * 0.5f));
}

}  // namespace

std::optional<RaycastHit> Physics::raycast(Vec3 o, Vec3 dir, float dist, LayerMask mask, QueryTriggers t) {
  PhysicsWorld* w = world();
  if (!w || !prepare("raycast", o, dir, dist)) return std::nullopt;
  return w->raycast(o, dir, dist, mask, t);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 o, Vec3 dir, float dist, LayerMask mask, QueryTriggers t) {
  PhysicsWorld* w = world();
  if (!w || !prepare("raycastAll", o, dir, dist)) return {};
  return w->raycastAll(o, dir, dist, mask, t);
}

std::optional<RaycastHit> Physics::linecast(Vec3 from, Vec3 to, LayerMask mask, QueryTriggers t) {
  Vec3 dir = to - from;
  float dist = glm::length(dir);
  PhysicsWorld* w = world();
  // dist was measured before prepare scales dir to unit length, so the ray stops at `to`, or at
  // kMaxDistance if that is nearer.
  if (!w || !math::isFinite(to) || !prepare("linecast", from, dir, dist)) return std::nullopt;
  return w->raycast(from, dir, dist, mask, t);
}

std::optional<RaycastHit> Physics::sphereCast(Vec3 o, float r, Vec3 dir, float dist, LayerMask mask,
                                              QueryTriggers t) {
  PhysicsWorld* w = world();
  if (!w || !prepare("sphereCast", o, dir, dist) || !checkRadius("sphereCast", r)) return std::nullopt;
  btSphereShape s(r);
  return w->sweep(s, btTransform(btQuaternion::getIdentity(), bt(o)), dir, dist, mask, t);
}

std::optional<RaycastHit> Physics::capsuleCast(Vec3 p1, Vec3 p2, float r, Vec3 dir, float dist,
                                               LayerMask mask, QueryTriggers t) {
  PhysicsWorld* w = world();
  if (!w || !math::isFinite(p2) || !prepare("capsuleCast", p1, dir, dist) || !checkRadius("capsuleCast", r))
    return std::nullopt;
  float len;
  const btTransform frame = capsuleFrame(p1, p2, len);
  // Bullet's capsule height is the distance between the end sphere centres, without the caps: len
  // 2 and r 0.5 make a capsule 3 long.
  btCapsuleShape s(r, len);
  return w->sweep(s, frame, dir, dist, mask, t);
}

bool Physics::checkCapsule(Vec3 p1, Vec3 p2, float r, LayerMask mask, QueryTriggers t) {
  PhysicsWorld* w = world();
  if (!w || !math::isFinite(p1) || !math::isFinite(p2) || !checkRadius("checkCapsule", r)) return false;
  float len;
  const btTransform frame = capsuleFrame(p1, p2, len);
  btCapsuleShape s(r, len);
  return !w->overlap(s, frame, mask, t, true).empty();
}

bool Physics::checkSphere(Vec3 c, float r, LayerMask mask, QueryTriggers t) {
  PhysicsWorld* w = world();
  if (!w || !math::isFinite(c) || !checkRadius("checkSphere", r)) return false;
  btSphereShape s(r);
  return !w->overlap(s, btTransform(btQuaternion::getIdentity(), bt(c)), mask, t, true).empty();
}

std::vector<Collider*> Physics::overlapSphere(Vec3 c, float r, LayerMask mask, QueryTriggers t) {
  PhysicsWorld* w = world();
  if (!w || !math::isFinite(c) || !checkRadius("overlapSphere", r)) return {};
  btSphereShape s(r);
  return w->overlap(s, btTransform(btQuaternion::getIdentity(), bt(c)), mask, t, false);
}

namespace {
std::vector<std::pair<int, int>>& projectPairs() {
  // Built on first use, so code running during static initialisation can already fill it.
  static std::vector<std::pair<int, int>> p;
  return p;
}
}  // namespace

void Physics::setProjectIgnoredLayerPairs(std::vector<std::pair<int, int>> pairs) {
  projectPairs() = std::move(pairs);
}

const std::vector<std::pair<int, int>>& Physics::projectIgnoredLayerPairs() { return projectPairs(); }

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = world()) w->ignoreLayerCollision(a, b, ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = world();
  // Layers are bits of a 32-bit mask; a number outside 0 to 31 is reported as not ignored.
  if (!w || a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !w->layersCollide(a, b);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (PhysicsWorld* w = world()) w->ignoreCollision(a, b, ignore);
}

bool Physics::getIgnoreCollision(const Collider& a, const Collider& b) {
  PhysicsWorld* w = world();
  return w && w->pairIgnored(a, b);
}

Vec3 Physics::gravity() {
  // Reads the world directly, so asking without one logs nothing and gives the default below.
  PhysicsWorld* w = PhysicsWorld::current();
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::setGravity(Vec3 g) {
  if (PhysicsWorld* w = world()) w->setGravity(g);
}

void Physics::debugLines(std::vector<DebugLine>& out) {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->debugLines(out);
}

}  // namespace eng
