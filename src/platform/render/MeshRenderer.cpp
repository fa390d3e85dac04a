/*
 * Tracks enabled mesh renderers and supplies the mesh and bounds each one draws with. Primitives
 * come from the shared set; a Custom mesh is built on first need, cached, and rebuilt only after
 * meshChanged(). Visibility is stored per renderer, but whether anyone has asked for it is one
 * flag shared by all of them.
 */
#include "platform/core/IndexedSet.h"
#include "platform/render/MeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(MeshRenderer)

namespace {
IndexedSet<MeshRenderer>& registry() {
  static IndexedSet<MeshRenderer> r;
  return r;
}
}  // namespace

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
  c.field("mesh", &MeshRenderer::mesh, "Box, Sphere, Capsule, Cylinder, Plane, Quad or Custom");
  c.field("vertices", &MeshRenderer::vertices, "Custom mesh positions in object space").unit("m");
  c.field("indices", &MeshRenderer::indices, "Custom mesh triangles, three indices each");
  c.field("material", &MeshRenderer::material, "surface");
  c.field("castShadows", &MeshRenderer::castShadows, "casts shadows from the sun");
}

void MeshRenderer::awake() {
  if (mesh == PrimitiveMesh::Custom) meshData();  // reports bad content once, early
}

void MeshRenderer::onEnable() {
  registry().insert(this, slot_);
}

void MeshRenderer::onDisable() {
  // Without this a disabled renderer would go on reporting the result of the last frame it was
  // seen in.
  visible_ = false;
  registry().erase(slot_);
}

MeshRenderer::~MeshRenderer() { onDisable(); }

const std::vector<MeshRenderer*>& MeshRenderer::all() { return registry().items(); }

// Destroys the cached mesh, so references from an earlier meshData() call on a Custom mesh no
// longer hold. The version changes even if nothing was cached.
void MeshRenderer::meshChanged() {
  custom_.reset();
  ++meshVersion_;
}

const MeshData& MeshRenderer::meshData() const {
  if (mesh != PrimitiveMesh::Custom) return MeshData::primitive(mesh);
  if (!custom_) {
    // The mesh is cached even when the build fails, so bad content logs one error and stays empty
    // until meshChanged().
    custom_ = std::make_unique<MeshData>();
    if (!MeshData::fromTriangles(vertices, indices, *custom_))
      Log::error(gameObject().path() + ": MeshRenderer.indices: need three indices per triangle, each below " +
                 std::to_string(vertices.size()) + "; nothing drawn");
  }
  return *custom_;
}

Bounds MeshRenderer::worldBounds() const { return meshData().bounds.transformed(transform().localToWorld()); }

namespace {
bool g_visibilityAsked = false;
void (*g_visibilitySource)() = nullptr;
}  // namespace

bool MeshRenderer::isVisible() const {
  if (!g_visibilityAsked) {
    // Set before the call, so that a source which itself asks isVisible() does not start the
    // computation again.
    g_visibilityAsked = true;
    if (g_visibilitySource) g_visibilitySource();
  }
  return visible_;
}

bool MeshRenderer::visibilityAsked() { return g_visibilityAsked; }

void MeshRenderer::setVisibilitySource(void (*compute)()) {
  g_visibilitySource = compute;
  // Clearing the flag makes the next isVisible() call run the new source.
  g_visibilityAsked = false;
}

}  // namespace eng
