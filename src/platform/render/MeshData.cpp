/*
 * Builds triangle meshes on the CPU, either as shared primitives or from content triangles, and
 * computes their bounds. The shape builders append vertices first and then pass index triples
 * through one helper that settles the winding, so they need not order corners themselves.
 * Primitives are built together on first use and kept for the rest of the run. Content triangles
 * keep the winding they came with, and their normals follow from it.
 */
#include "platform/render/MeshData.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

// The centre goes through the whole matrix, while the extents use only its 3x3 part, since
// translation must not change the size. Example: a unit cube turned 45 degrees around Y gets an x
// extent of 0.707 * 0.5 + 0.707 * 0.5 = 0.707.
Bounds Bounds::transformed(const Mat4& m) const {
  const Vec3 c = Vec3(m * Vec4(center(), 1));
  const Vec3 e = extents();
  // Extents of a transformed box: sum of absolute column contributions.
  Vec3 ne{0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ne[i] += std::abs(m[j][i]) * e[j];
  return {c - ne, c + ne};
}

void MeshData::computeBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  // Starting from a real vertex rather than from zero keeps the origin out of the box when the
  // mesh lies away from it.
  bounds.min = bounds.max = vertices[0].position;
  for (const MeshVertex& v : vertices) {
    bounds.min = glm::min(bounds.min, v.position);
    bounds.max = glm::max(bounds.max, v.position);
  }
}

namespace {

// Appends a triangle, flipping it when needed so that it faces along `outward`.
void addTri(MeshData& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
  const Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
  // A negative dot product means the winding faces inwards, and swapping two corners turns it
  // round. The +X face of the box shows it: its u is +Z and its v is +Y, their cross product is
  // -X, so both of its triangles are swapped.
  if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// u and v are half edges, so the quad measures 2|u| by 2|v|. Each call adds four vertices of its
// own, which keeps normals and uvs separate at shared edges: a box has 24 vertices, not 8.
void addQuad(MeshData& m, const Vec3& center, const Vec3& u, const Vec3& v, const Vec3& normal) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({center - u - v, normal, {0, 0}});
  m.vertices.push_back({center + u - v, normal, {1, 0}});
  m.vertices.push_back({center + u + v, normal, {1, 1}});
  m.vertices.push_back({center - u + v, normal, {0, 1}});
  addTri(m, base, base + 1, base + 2, normal);
  addTri(m, base, base + 2, base + 3, normal);
}

MeshData makeBox() {
  MeshData m;
  const float h = 0.5f;
  addQuad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
  addQuad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
  addQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
  addQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
  addQuad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
  addQuad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
  return m;
}

// A surface of revolution around Y: profile points (radius, height) from bottom to top.
MeshData makeLathe(const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments) {
  MeshData m;
  const int rings = static_cast<int>(profile.size());
  for (int r = 0; r < rings; ++r) {
    // The last column repeats the position of the first so that u can run up to 1 at the seam;
    // with 24 segments each ring has 25 vertices.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * math::kPi * s / segments;
      const float ca = std::cos(a), sa = std::sin(a);
      Vec3 p{profile[r].x * ca, profile[r].y, profile[r].x * sa};
      Vec3 n = glm::normalize(Vec3{normals[r].x * ca, normals[r].y, normals[r].x * sa});
      m.vertices.push_back({p, n, {static_cast<float>(s) / segments, static_cast<float>(r) / (rings - 1)}});
    }
  }
  for (int r = 0; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // i0 and i1 are neighbours on ring r, i2 and i3 the same two columns one ring higher. With
      // 24 segments, r = 1 and s = 0 give 25, 26, 50 and 51.
      uint32_t i0 = r * (segments + 1) + s, i1 = i0 + 1, i2 = i0 + segments + 1, i3 = i2 + 1;
      Vec3 out = m.vertices[i0].normal + m.vertices[i3].normal;
      // When the two corner normals cancel out they give no direction, so the direction from the Y
      // axis origin towards the cell takes over.
      if (glm::dot(out, out) < 1e-8f) out = m.vertices[i0].position + m.vertices[i3].position;
      // Skip triangles collapsed at the poles.
      if (glm::length(glm::cross(m.vertices[i1].position - m.vertices[i0].position,
                                 m.vertices[i3].position - m.vertices[i0].position)) > 1e-9f)
        addTri(m, i0, i1, i3, out);
      if (glm::length(glm::cross(m.vertices[i3].position - m.vertices[i0].position,
                                 m.vertices[i2].position - m.vertices[i0].position)) > 1e-9f)
        addTri(m, i0, i3, i2, out);
    }
  }
  return m;
}

// The rim gets its own vertices instead of sharing those of the side wall, so a cylinder keeps a
// hard edge with separate normals. The rim repeats its first point, which lets the last triangle
// use c + 2 + s without wrapping.
void addDisc(MeshData& m, float y, float radius, const Vec3& normal, int segments) {
  const uint32_t c = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * math::kPi * s / segments;
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, normal,
                          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (int s = 0; s < segments; ++s) addTri(m, c, c + 1 + s, c + 2 + s, normal);
}

MeshData makeSphere(float radius, float yOffsetTop, float yOffsetBottom, int segments, int halfRings) {
  // Lower hemisphere around yOffsetBottom, upper around yOffsetTop (equal offsets: a sphere).
  std::vector<Vec2> prof, nor;
  for (int i = 0; i <= halfRings; ++i) {
    float a = -math::kPi / 2 + (math::kPi / 2) * i / halfRings;
    prof.push_back({radius * std::cos(a), yOffsetBottom + radius * std::sin(a)});
    nor.push_back({std::cos(a), std::sin(a)});
  }
  for (int i = 0; i <= halfRings; ++i) {
    float a = (math::kPi / 2) * i / halfRings;
    // With equal offsets the lower half has already added the equator ring. With different offsets
    // both equator rings stay, and the cells between them form the straight wall of the capsule:
    // offsets 0.5 and -0.5 with radius 0.5 reach from y = -1 to y = 1.
    if (i == 0 && yOffsetTop == yOffsetBottom) continue;
    prof.push_back({radius * std::cos(a), yOffsetTop + radius * std::sin(a)});
    nor.push_back({std::cos(a), std::sin(a)});
  }
  return makeLathe(prof, nor, segments);
}

MeshData makeCylinder() {
  MeshData m = makeLathe({{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}}, 24);
  addDisc(m, 1, 0.5f, {0, 1, 0}, 24);
  addDisc(m, -1, 0.5f, {0, -1, 0}, 24);
  return m;
}

MeshData makePlane() {
  MeshData m;
  const int n = 10;  // 10 x 10 cells, like the usual 10 m plane
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      m.vertices.push_back({{x - 5.0f, 0, z - 5.0f}, {0, 1, 0}, {x / float(n), z / float(n)}});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint32_t i0 = z * (n + 1) + x, i1 = i0 + 1, i2 = i0 + n + 1, i3 = i2 + 1;
      addTri(m, i0, i1, i3, {0, 1, 0});
      addTri(m, i0, i3, i2, {0, 1, 0});
    }
  return m;
}

MeshData makeQuad() {
  MeshData m;
  addQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return m;
}

}  // namespace

// Counts up from 1, so 0 is never handed out before the counter wraps. Copying a MeshData keeps
// the serial of its source.
uint64_t MeshData::nextSerial() {
  static uint64_t n = 0;
  return ++n;
}

const MeshData& MeshData::primitive(PrimitiveMesh kind) {
  static const std::array<MeshData, 7> meshes = [] {
    std::array<MeshData, 7> a;
    a[0] = makeBox();
    a[1] = makeSphere(0.5f, 0, 0, 24, 8);
    a[2] = makeSphere(0.5f, 0.5f, -0.5f, 20, 6);
    a[3] = makeCylinder();
    a[4] = makePlane();
    a[5] = makeQuad();
    for (auto& m : a) m.computeBounds();
    return a;
  }();
  const int i = static_cast<int>(kind);
  // Custom has no shared shape, so it gets the box, as does a value outside the enum.
  return meshes[i >= 0 && i < 6 ? i : 0];
}

bool MeshData::fromTriangles(const std::vector<Vec3>& positions, const std::vector<int>& idx, MeshData& out) {
  out = MeshData();
  if (idx.size() % 3 != 0) return false;
  // All indices are checked before the first vertex is added, so a failure leaves no partial mesh.
  // An empty index list passes and gives an empty mesh.
  for (int i : idx)
    if (i < 0 || static_cast<size_t>(i) >= positions.size()) return false;
  for (size_t t = 0; t < idx.size(); t += 3) {
    const Vec3 a = positions[idx[t]], b = positions[idx[t + 1]], c = positions[idx[t + 2]];
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no usable normal; pointing it up avoids dividing by zero.
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    // Corners are not shared between triangles, because each needs its own face normal: two
    // triangles with a common edge give six vertices. The uvs are the x and z positions.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back({a, n, {a.x, a.z}});
    out.vertices.push_back({b, n, {b.x, b.z}});
    out.vertices.push_back({c, n, {c.x, c.z}});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
  }
  out.computeBounds();
  return true;
}

}  // namespace eng
