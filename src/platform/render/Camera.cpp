/*
 * Converts points between world, viewport and window pixels for a perspective camera, and keeps a
 * list of enabled cameras. pixelRect turns viewport fractions into pixels; aspect, the projection
 * and the screen conversions build on it. The screen methods wrap the viewport ones. The z of a
 * converted point is its distance along the camera's forward axis in both directions, so a result
 * can be fed back.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Object.h"
#include "platform/render/Input.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(Camera)

namespace {
std::vector<Camera*>& registry() {
  static std::vector<Camera*> cams;
  return cams;
}
}  // namespace

void Camera::describe(ClassBuilder<Camera>& c) {
  c.field("fieldOfView", &Camera::fieldOfView, "vertical field of view").unit("degrees").range(1, 179);
  c.field("nearClip", &Camera::nearClip, "near clip plane").unit("m").range(0.001, 1e6);
  c.field("farClip", &Camera::farClip, "far clip plane").unit("m").range(0.01, 1e7);
  c.field("depth", &Camera::depth, "draw order; lower draws first");
  c.field("cullingMask", &Camera::cullingMask, "layers drawn, one bit per layer; -1 all");
  c.field("clearFlags", &Camera::clearFlags, "Skybox, SolidColor, DepthOnly or Nothing");
  c.field("backgroundColor", &Camera::backgroundColor, "clear colour for SolidColor");
  c.field("viewport", &Camera::viewport, "x, y, width, height in 0..1 from the bottom-left");
}

void Camera::onEnable() {
  if (!listed_) registry().push_back(this);
  listed_ = true;
}
void Camera::onDisable() {
  if (listed_) std::erase(registry(), this);
  listed_ = false;
}
// The registry holds bare pointers, so a camera must leave it before it dies; listed_ makes a
// second onDisable do nothing.
Camera::~Camera() { onDisable(); }

// This is the live list: enabling or disabling a camera while iterating over it invalidates the
// iteration.
const std::vector<Camera*>& Camera::all() { return registry(); }

Camera* Camera::main() {
  // With several tagged cameras, the one listed longest wins.
  for (Camera* c : registry())
    if (c->gameObject().compareTag("MainCamera")) return c;
  return nullptr;
}

Vec4 Camera::pixelRect() const {
  const float w = static_cast<float>(Input::windowWidth()), h = static_cast<float>(Input::windowHeight());
  const float x0 = std::clamp(viewport.x, 0.0f, 1.0f), y0 = std::clamp(viewport.y, 0.0f, 1.0f);
  // Clamping the far corner, not the size, crops a viewport that runs past the window: (0.75, 0,
  // 0.5, 1) in 800 x 600 gives (600, 0, 200, 600). The 1-pixel minimum below keeps aspect and the
  // screen conversions from dividing by zero.
  const float x1 = std::clamp(viewport.x + viewport.z, 0.0f, 1.0f), y1 = std::clamp(viewport.y + viewport.w, 0.0f, 1.0f);
  return {x0 * w, y0 * h, std::max(1.0f, (x1 - x0) * w), std::max(1.0f, (y1 - y0) * h)};
}

float Camera::aspect() const {
  Vec4 r = pixelRect();
  return r.z / r.w;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Camera frame without scale; our world is left-handed (+Z forward), GL looks down -Z.
  Mat4 camToWorld = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(camToWorld);
}

Mat4 Camera::projectionMatrix() const {
  const float n = std::max(nearClip, 0.001f);
  // Keeps far beyond near, since the projection divides by their difference.
  const float f = std::max(farClip, n * 1.001f);
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), n, f);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
  Vec4 clip = viewProjection() * Vec4(world, 1);
  const float dist = glm::dot(world - transform().position(), transform().forward());
  // Points in the plane through the camera have no projection, so the viewport centre is returned.
  if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, dist};
  Vec3 ndc = Vec3(clip) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, dist};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  Vec3 v = worldToViewportPoint(world);
  Vec4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Ray Camera::viewportPointToRay(const Vec2& vp) const {
  // Direction in camera space (left-handed: +Z forward) through the viewport point.
  const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
  Vec3 local{(vp.x * 2 - 1) * tanHalf * aspect(), (vp.y * 2 - 1) * tanHalf, 1};
  Ray ray;
  ray.direction = glm::normalize(transform().rotation() * local);
  // Starts on the near plane: dividing by the cosine to the forward axis turns depth into length
  // along the ray. For 90 degrees, aspect 1 and vp (1, 0.5), local is (1, 0, 1), so near 0.3
  // becomes 0.424.
  ray.origin = transform().position() + ray.direction * (std::max(nearClip, 0.001f) / glm::normalize(local).z);
  return ray;
}

Ray Camera::screenPointToRay(const Vec2& sp) const {
  Vec4 r = pixelRect();
  return viewportPointToRay({(sp.x - r.x) / r.z, (sp.y - r.y) / r.w});
}

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
  const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
  // Offsets grow with depth, so v.z must be the distance that worldToViewportPoint returns; 0
  // gives the camera's own position.
  Vec3 local{(v.x * 2 - 1) * tanHalf * aspect() * v.z, (v.y * 2 - 1) * tanHalf * v.z, v.z};
  return transform().position() + transform().rotation() * local;
}

Vec3 Camera::screenToWorldPoint(const Vec3& s) const {
  Vec4 r = pixelRect();
  return viewportToWorldPoint({(s.x - r.x) / r.z, (s.y - r.y) / r.w, s.z});
}

}  // namespace eng
