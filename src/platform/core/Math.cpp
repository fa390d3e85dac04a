/*
 * Implements rotations, angles and easing on top of glm, with degrees at the interface and radians
 * inside. euler() builds a rotation from three angleAxis() turns, and eulerAngles() takes it apart
 * again by reading the same product as a matrix. A zero-length axis, forward or direction gives an
 * identity rotation or a zero angle rather than NaN. The functions keep no state; smoothDamp()
 * works on a velocity that the caller owns.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace eng::math {

Quat angleAxis(float degrees, const Vec3& axis) {
  float len = glm::length(axis);
  if (len < 1e-8f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat euler(const Vec3& d) {
  // Z first, then X, then Y (so the yaw is applied last, about the world up).
  return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // Angles a hair under a full turn snap to 0, so -0.00001 gives 0 while -90 gives 270.
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}

Vec3 eulerAngles(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Rotation matrix R = Ry * Rx * Rz; recover x from m[2][1] (row 1, col 2 in maths notation).
  Mat4 m = glm::mat4_cast(q);
  // glm is column-major: m[col][row].
  float sinX = -m[2][1];
  // Rounding can push the sine just past 1, where asin returns NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y, z;
  // Within about 0.8 degrees of straight up or down, cos x is too small for both atan2 calls to be
  // reliable.
  if (std::fabs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-8f || !isFinite(forward)) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight up or down: pick any right vector perpendicular to f.
    r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
    // For f straight up the two crosses give r = +X, and so u = -Z.
    r = glm::cross(f, r);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: local x, y, z axes in world space
  return glm::normalize(glm::quat_cast(m));
}

float angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::min(d, 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

float angleBetween(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-8f || lb < 1e-8f) return 0;
  float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float total = angle(from, to);
  if (total < 1e-5f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / total));
}

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
float moveTowards(float c, float t, float d) {
  if (std::fabs(t - c) <= d) return t;
  return c + (t > c ? d : -d);
}
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }
float deltaAngle(float current, float target) {
  // From 350 to 10, -340 repeats to 20; from 10 to 350, 340 becomes -20.
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x): a smoothTime of 0.5 and a dt of 0.1 give x = 0.4 and e = 0.670.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Do not overshoot the target.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

Vec3 smoothDamp(const Vec3& c, const Vec3& t, Vec3& v, float smoothTime, float dt) {
  return {smoothDamp(c.x, t.x, v.x, smoothTime, dt), smoothDamp(c.y, t.y, v.y, smoothTime, dt),
          smoothDamp(c.z, t.z, v.z, smoothTime, dt)};
}

bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isFinite(const Quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

}  // namespace eng::math
