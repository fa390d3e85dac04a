#pragma once
// A view into the scene. Cameras draw in ascending depth; a camera with DepthOnly clearing (the
// weapon camera) draws over the ones before it. Viewport points are 0..1 from the bottom-left;
// screen points are pixels from the bottom-left; z of a returned point is the distance in metres
// along the camera's forward axis.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace eng {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  TORVANE_COMPONENT(Camera, eng::Component)

 public:
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  float depth = 0;
  int cullingMask = -1;
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  Vec4 viewport{0, 0, 1, 1};

  static void describe(ClassBuilder<Camera>& c);

  void onEnable() override;
  void onDisable() override;
  ~Camera() override;

  // The first enabled camera tagged "MainCamera", or none.
  static Camera* main();
  // Every enabled camera in enabling order.
  static const std::vector<Camera*>& all();

  bool drawsLayer(int layer) const { return (static_cast<uint32_t>(cullingMask) >> (layer & 31)) & 1u; }
  // Viewport in pixels of the current window (x, y from the bottom-left, width, height).
  Vec4 pixelRect() const;
  float aspect() const;
  // World to camera space in GL convention (camera looking down -Z).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

  Vec3 worldToViewportPoint(const Vec3& world) const;
  Vec3 worldToScreenPoint(const Vec3& world) const;
  Vec3 viewportToWorldPoint(const Vec3& viewportAndDistance) const;
  Vec3 screenToWorldPoint(const Vec3& screenAndDistance) const;
  Ray viewportPointToRay(const Vec2& viewportPoint) const;
  Ray screenPointToRay(const Vec2& screenPoint) const;

 private:
  bool listed_ = false;
};

}  // namespace eng

TORVANE_ENUM(eng::CameraClear, "Skybox", "SolidColor", "DepthOnly", "Nothing")
