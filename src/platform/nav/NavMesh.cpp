/*
 * Turns the scene's colliders into triangles for a navmesh bake and passes bakes and queries on to
 * the current NavWorld. Calls that need navigation fetch it through nav(), which warns when no
 * module is installed; clearing and status calls ask NavWorld directly and stay silent, so they
 * can run without one. In both cases a missing world gives an empty, false or zero result.
 */
#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"
#include "platform/core/StateReset.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace eng {

using nav_detail::NavWorld;

namespace {

NavWorld* nav() {
  NavWorld* w = NavWorld::current();
  if (!w) {
    // One warning per run is enough, since queries may come every frame.
    static bool told = false;
    if (!told) Log::warning("nav: navigation used with no navigation module installed");
    told = true;
  }
  return w;
}

// The 12 triangles of a box given in local space, each wound so that its normal faces outward.
void addBox(const Transform& t, const Vec3& centre, const Vec3& half, std::vector<NavTriangle>& out) {
  Vec3 c[8];
  // The bits of i choose the side on x, y and z: corner 5 (binary 101) is at +x, -y, +z.
  for (int i = 0; i < 8; ++i)
    c[i] = t.transformPoint(
        centre + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z));
  static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  const Vec3 mid = t.transformPoint(centre);
  for (const auto& f : faces) {
    for (const auto& tri : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
      NavTriangle nt{c[tri[0]], c[tri[1]], c[tri[2]]};
      const Vec3 n = glm::cross(nt.b - nt.a, nt.c - nt.a);
      // Compares the normal with the direction from the box's centre to the triangle and swaps two
      // corners if it points inward. Testing after the transform also covers mirrored scales,
      // which reverse the winding.
      if (glm::dot(n, (nt.a + nt.b + nt.c) / 3.0f - mid) < 0) std::swap(nt.b, nt.c);
      out.push_back(nt);
    }
  }
}

}  // namespace

// Fewer than two corners give 0. Corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7.
float NavMeshPath::length() const {
  float d = 0;
  for (size_t i = 1; i < corners.size(); ++i) d += glm::length(corners[i] - corners[i - 1]);
  return d;
}

// Spheres and capsules are approximated by boxes around them, and mesh colliders contribute their
// own triangles. Colliders with an attached rigidbody are left out because they may move after the
// bake.
std::vector<NavTriangle> NavMesh::collectGeometry(const NavMeshBuildSettings& s) {
  std::vector<NavTriangle> out;
  for (Collider* c : World::instance().findObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
    const Object& o = c->gameObject();
    // One bit per layer: an object on layer 3 is taken only if the mask contains 8.
    if (!((static_cast<uint32_t>(s.walkableLayers) >> o.layer()) & 1u)) continue;
    // Things that move on or block the mesh at run time are not part of it.
    if (o.getComponentInParent<NavMeshAgent>(true) || o.getComponentInParent<NavMeshObstacle>(true)) continue;
    const Transform& t = o.transform();
    switch (c->shape()) {
      case Collider::Shape::Box: {
        const Vec3 half = static_cast<BoxCollider*>(c)->size() * 0.5f;
        // A box with no thickness on some axis is skipped, as its faces would collapse or
        // coincide.
        if (half.x > 0 && half.y > 0 && half.z > 0) addBox(t, c->center(), half, out);
        break;
      }
      case Collider::Shape::Sphere: {
        const float r = static_cast<SphereCollider*>(c)->radius();
        if (r > 0) addBox(t, c->center(), Vec3(r), out);
        break;
      }
      case Collider::Shape::Capsule: {
        auto* cc = static_cast<CapsuleCollider*>(c);
        Vec3 half(cc->radius());
        // The height includes the round ends, so half of it can't be less than the radius. Radius
        // 0.5 and height 2 along y give (0.5, 1, 0.5); height 0.6 would give 0.3 and is raised to
        // 0.5.
        half[cc->direction()] = std::max(cc->radius(), cc->height() * 0.5f);
        if (cc->radius() > 0) addBox(t, c->center(), half, out);
        break;
      }
      case Collider::Shape::Mesh: {
        auto* mc = static_cast<MeshCollider*>(c);
        const auto& v = mc->vertices();
        const auto& idx = mc->indices();
        const int n = static_cast<int>(v.size());
        // One or two indices left over at the end are ignored: 7 indices make two triangles.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
          // A triangle with an index outside the vertex array is dropped, and the rest of the mesh
          // is still used.
          if (idx[i] < 0 || idx[i + 1] < 0 || idx[i + 2] < 0 || idx[i] >= n || idx[i + 1] >= n ||
              idx[i + 2] >= n)
            continue;
          NavTriangle nt{t.transformPoint(v[idx[i]]), t.transformPoint(v[idx[i + 1]]),
                         t.transformPoint(v[idx[i + 2]])};
          const Vec3 nrm = glm::cross(nt.b - nt.a, nt.c - nt.a);
          // Drops triangles with almost no area. The finite test is needed as well, because a NaN
          // length compares false with the limit.
          if (glm::length(nrm) < 1e-9f || !math::isFinite(nrm)) continue;
          // Meshes may be authored with either winding: ground must face up for Recast.
          if (nrm.y < 0) std::swap(nt.b, nt.c);
          out.push_back(nt);
        }
        break;
      }
      case Collider::Shape::None:
        break;
    }
  }
  return out;
}

bool NavMesh::bake(const NavMeshBuildSettings& s) {
  return bake(s, collectGeometry(s));
}

bool NavMesh::bake(const NavMeshBuildSettings& s, const std::vector<NavTriangle>& tris) {
  NavWorld* w = nav();
  return w && w->bake(s, tris);
}

void NavMesh::setAvoidanceFocus(Vec3 point, float fullRadius, float farRadius) {
  if (NavWorld* w = nav()) w->setFocus(point, fullRadius, farRadius);
}

void NavMesh::clearAvoidanceFocus() {
  if (NavWorld* w = NavWorld::current()) w->clearFocus();
}

std::optional<Vec3> NavMesh::avoidanceFocus() {
  const NavWorld* w = NavWorld::current();
  return w ? w->focus() : std::nullopt;
}

void NavMesh::clear() {
  if (NavWorld* w = NavWorld::current()) w->clear();
}

bool NavMesh::isBaked() {
  NavWorld* w = NavWorld::current();
  return w && w->baked();
}

int NavMesh::polygonCount() {
  NavWorld* w = NavWorld::current();
  return w ? w->polygonCount() : 0;
}

std::optional<Vec3> NavMesh::samplePosition(Vec3 p, float maxDistance) {
  NavWorld* w = nav();
  // Written as a negated comparison so that NaN is refused along with zero and negative distances.
  if (!w || !w->baked() || !(maxDistance > 0)) return std::nullopt;
  Vec3 on;
  // A maxDistance of 4 searches 4 m sideways but only 2 m up and down, which makes a hit on
  // another floor less likely.
  if (!w->nearest(p, Vec3(maxDistance, maxDistance * 0.5f, maxDistance), on)) return std::nullopt;
  return on;
}

NavMeshPath NavMesh::calculatePath(Vec3 from, Vec3 to) {
  NavWorld* w = nav();
  // The default path has status Invalid and no corners, so its length is 0.
  if (!w || !w->baked()) return {};
  return w->path(from, to);
}

void NavMesh::debugLines(std::vector<DebugLine>& out) {
  if (NavWorld* w = NavWorld::current()) w->debugLines(out);
}

namespace {
[[maybe_unused]] const bool kReset = addStateReset([] { NavMesh::clear(); });
}  // namespace

}  // namespace eng
