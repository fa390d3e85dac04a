#pragma once
// A static triangle mesh in the object's local space (vertices in metres, three indices a
// triangle). Degenerate triangles and out-of-range indices are dropped with a log line. Meant for
// level geometry: on a dynamic body it acts as its bounding box.
#include <vector>

#include "platform/physics/Collider.h"

namespace eng {

class MeshCollider : public Collider {
  TORVANE_COMPONENT(MeshCollider, eng::Collider)
 public:
  Shape shape() const override { return Shape::Mesh; }
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  void setMesh(std::vector<Vec3> vertices, std::vector<int> indices);
  static void describe(ClassBuilder<MeshCollider>& c);

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> indices_;
};

}  // namespace eng
