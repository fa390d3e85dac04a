/*
 * Works out the platform's position from a running clock instead of adding up steps, so rounding
 * can't make it drift away from the origin taken in start().
 */
#include "world/MovingPlatform.h"

#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

TORVANE_REGISTER_COMPONENT(MovingPlatform)

void MovingPlatform::describe(eng::ClassBuilder<MovingPlatform>& c) {
  c.field("offset", &MovingPlatform::offset, "from the start to the far end, world space").unit("m");
  c.field("speed", &MovingPlatform::speed, "travel speed").unit("m/s").range(0.01, 100);
  c.field("waitTime", &MovingPlatform::waitTime, "wait at each end").unit("s").range(0, 3600);
}

void MovingPlatform::start() { origin_ = transform().position(); }

eng::Vec3 MovingPlatform::positionAt(float t) const {
  const float length = glm::length(offset);
  if (length < 1e-4f || speed <= 0) return origin_;
  const float travel = length / speed;
  // With the defaults, 3 m at 1.5 m/s is a travel of 2 s, and two waits of 1 s make a cycle of 6.
  // At t = 8, u is 2 and along is (2 - 1) / 2 = 0.5, half-way out.
  const float cycle = 2 * (travel + waitTime);
  float u = std::fmod(t, cycle);
  float along;  // 0 at the start, 1 at the far end
  if (u < waitTime) along = 0;
  else if (u < waitTime + travel) along = (u - waitTime) / travel;
  else if (u < 2 * waitTime + travel) along = 1;
  else along = 1 - (u - 2 * waitTime - travel) / travel;
  return origin_ + offset * along;
}

void MovingPlatform::fixedUpdate() {
  clock_ += eng::Time::deltaTime();
  transform().setPosition(positionAt(clock_));
}
