#pragma once
// Triangle meshes on the CPU: the primitive shapes (sizes as content authors expect them: box 1 m
// cube, sphere 1 m across, capsule and cylinder 2 m tall and 1 m across, plane 10 x 10 m facing up,
// quad 1 x 1 m facing -Z) and static meshes from content. Triangles wind so that
// cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  // Axis-aligned box around this box placed by `m`.
  Bounds transformed(const Mat4& m) const;
};

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Quad, Custom };

struct MeshData {
  MeshData() : serial(nextSerial()) {}
  MeshData(const MeshData& o) = default;
  MeshData& operator=(const MeshData& o) = default;
  // Unique per built mesh, so that GPU copies are never confused with a freed mesh's.
  uint64_t serial;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  Bounds bounds;

  void computeBounds();
  size_t triangleCount() const { return indices.size() / 3; }

  // Shared, built once.
  static const MeshData& primitive(PrimitiveMesh kind);
  // Flat-shaded mesh from positions and triangle indices; false (mesh left empty) when an index is
  // out of range or the count is not a multiple of 3.
  static uint64_t nextSerial();
  static bool fromTriangles(const std::vector<Vec3>& positions, const std::vector<int>& indices, MeshData& out);
};

}  // namespace eng

#include "platform/core/Reflection.h"
TORVANE_ENUM(eng::PrimitiveMesh, "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Custom")
