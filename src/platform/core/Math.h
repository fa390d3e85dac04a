#pragma once
// Vector types of the engine. World axes: +X right, +Y up, +Z forward (a left-handed frame,
// the convention the content is authored in). Euler angles are degrees, applied Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

namespace math {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};

// Rotation from euler angles in degrees (Z, then X, then Y).
Quat euler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation (inverse of euler()).
Vec3 eulerAngles(const Quat& q);
// Rotation that looks along `forward` with `up` as the up hint.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat angleAxis(float degrees, const Vec3& axis);
float angle(const Quat& a, const Quat& b);  // degrees between two rotations
float angleBetween(const Vec3& a, const Vec3& b);  // degrees between two directions
Quat slerp(const Quat& a, const Quat& b, float t);  // t clamped to 0..1
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float lerp(float a, float b, float t);  // t clamped to 0..1
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
float clamp01(float v);
float repeat(float t, float length);
float deltaAngle(float current, float target);  // shortest signed difference in degrees
// Critically damped smoothing toward `target`; `velocity` carries state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime);
bool isFinite(const Vec3& v);
bool isFinite(const Quat& q);
}  // namespace math
}  // namespace eng
