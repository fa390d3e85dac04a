#pragma once
// Draws a primitive or a static triangle mesh with a material. isVisible() tells whether some
// camera saw it in the last rendered frame (frustum and layer test, also in headless runs, where
// culling runs only once something has asked: nothing else needs it there).
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

namespace eng {

class MeshRenderer : public Component {
  TORVANE_COMPONENT(MeshRenderer, eng::Component)

 public:
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  Material material;
  bool castShadows = true;

  static void describe(ClassBuilder<MeshRenderer>& c);
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  ~MeshRenderer() override;

  bool isVisible() const;
  const MeshData& meshData() const;
  // Call after changing vertices or indices of a Custom mesh.
  void meshChanged();
  uint32_t meshVersion() const { return meshVersion_; }
  Bounds worldBounds() const;

  static const std::vector<MeshRenderer*>& all();

  // Renderer internals: visibility of the last frame; whether anything has asked for it, and the
  // renderer's way to compute it on the first question.
  void setVisibleInternal(bool v) { visible_ = v; }
  static bool visibilityAsked();
  static void setVisibilitySource(void (*compute)());

 private:
  bool visible_ = false;
  int slot_ = -1;
  uint32_t meshVersion_ = 1;
  mutable std::unique_ptr<MeshData> custom_;
};

}  // namespace eng
