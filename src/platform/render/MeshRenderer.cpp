#include "platform/render/MeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(MeshRenderer)

namespace {
std::vector<MeshRenderer*>& registry() {
  static std::vector<MeshRenderer*> v;
  return v;
}
}  // namespace

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
  c.field("mesh", &MeshRenderer::mesh, "Box, Sphere, Capsule, Cylinder, Plane, Quad or Custom");
  c.field("vertices", &MeshRenderer::vertices, "Custom mesh positions, metres");
  c.field("indices", &MeshRenderer::indices, "Custom mesh triangles, three indices each");
  c.field("material", &MeshRenderer::material, "surface");
  c.field("castShadows", &MeshRenderer::castShadows, "casts shadows from the sun");
}

void MeshRenderer::awake() {
  if (mesh == PrimitiveMesh::Custom) meshData();  // reports bad content once, early
}

void MeshRenderer::onEnable() {
  if (slot_ >= 0) return;
  slot_ = static_cast<int>(registry().size());
  registry().push_back(this);
}

void MeshRenderer::onDisable() {
  visible_ = false;
  if (slot_ < 0) return;
  auto& r = registry();
  r[slot_] = r.back();
  r[slot_]->slot_ = slot_;
  r.pop_back();
  slot_ = -1;
}

MeshRenderer::~MeshRenderer() { onDisable(); }

const std::vector<MeshRenderer*>& MeshRenderer::all() { return registry(); }

void MeshRenderer::meshChanged() {
  custom_.reset();
  ++meshVersion_;
}

const MeshData& MeshRenderer::meshData() const {
  if (mesh != PrimitiveMesh::Custom) return MeshData::primitive(mesh);
  if (!custom_) {
    custom_ = std::make_unique<MeshData>();
    if (!MeshData::fromTriangles(vertices, indices, *custom_))
      Log::error(gameObject().path() + ": MeshRenderer.indices: need three indices per triangle, each below " +
                 std::to_string(vertices.size()) + "; nothing drawn");
  }
  return *custom_;
}

Bounds MeshRenderer::worldBounds() const { return meshData().bounds.transformed(transform().localToWorld()); }

}  // namespace eng
