/*
 * Takes a mesh's vertices and indices by move and calls shapeChanged only after both are replaced;
 * describe exposes the same two arrays as fields.
 */
#include "platform/physics/MeshCollider.h"

namespace eng {

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  shapeChanged();
}

void MeshCollider::describe(ClassBuilder<MeshCollider>& c) {
  c.field("vertices", &MeshCollider::vertices_, "local-space positions").unit("m");
  c.field("indices", &MeshCollider::indices_, "three vertex indices per triangle");
}

TORVANE_REGISTER_COMPONENT(MeshCollider)

}  // namespace eng
