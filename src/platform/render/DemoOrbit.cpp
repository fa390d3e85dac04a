/*
 * Moves its object round a closed curve: update turns the accumulated time into a fraction of the
 * loop, and pointAt turns that into a position.
 */
#include "platform/render/DemoOrbit.h"

#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(DemoOrbit)

void DemoOrbit::describe(ClassBuilder<DemoOrbit>& c) {
  c.field("points", &DemoOrbit::points, "loop points, world space").unit("m");
  c.field("lookAt", &DemoOrbit::lookAt, "point looked at, world space").unit("m");
  c.field("loopSeconds", &DemoOrbit::loopSeconds, "length of one loop").unit("s").range(0.1, 1e6);
}

Vec3 DemoOrbit::pointAt(float u) const {
  const int n = static_cast<int>(points.size());
  if (n == 0) return transform().position();
  if (n == 1) return points[0];
  // Whole turns drop out: with 4 points, u = 1.3 gives f = 1.2, a fifth of the way from point 1 to
  // 2.
  float f = (u - std::floor(u)) * n;
  int i = static_cast<int>(f);
  float t = f - i;
  // % keeps the sign, hence the second one: index -1 of 4 becomes 3.
  auto P = [&](int k) { return points[((k % n) + n) % n]; };
  const Vec3 p0 = P(i - 1), p1 = P(i), p2 = P(i + 1), p3 = P(i + 2);
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

void DemoOrbit::update() {
  t_ += Time::deltaTime();
  const float u = t_ / loopSeconds;
  transform().setPosition(pointAt(u));
  const Vec3 to = lookAt - transform().position();
  // Skipped within a millimetre of lookAt, where the direction is undefined.
  if (glm::dot(to, to) > 1e-6f) transform().setRotation(math::lookRotation(glm::normalize(to)));
}

}  // namespace eng
