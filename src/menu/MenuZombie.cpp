/*
 * Steers by yaw alone on the ground plane: each update either moves on to the next route point or
 * turns and takes one step, with next_ carrying the target between frames.
 */
#include "menu/MenuZombie.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Time.h"

TORVANE_REGISTER_COMPONENT(MenuZombie)

void MenuZombie::describe(eng::ClassBuilder<MenuZombie>& c) {
  c.field("route", &MenuZombie::route,
          "closed route of world points, walked in order, then from the first again")
      .unit("m");
  c.field("speed", &MenuZombie::speed, "walking speed").unit("m/s").range(0, 10);
  c.field("turnSpeed", &MenuZombie::turnSpeed, "fastest turn").unit("degrees/s").range(0, 720);
  c.field("arriveDistance", &MenuZombie::arriveDistance, "distance from a point that counts as there")
      .unit("m")
      .range(0.01, 10);
}

void MenuZombie::update() {
  if (route.empty()) return;
  const float dt = eng::Time::deltaTime();
  eng::Transform& t = transform();
  eng::Vec3 pos = t.position();
  // The modulo keeps the index valid if the route gets shorter while walking.
  eng::Vec3 to = route[next_ % route.size()] - pos;
  to.y = 0;
  if (glm::length(to) < arriveDistance) {
    next_ = (next_ + 1) % route.size();
    return;
  }
  // Turn toward the point, then walk the way it faces: the body leads, as a shambler's does.
  const float want = std::atan2(to.x, to.z) * eng::math::kRad2Deg;
  const float have = t.eulerAngles().y;
  // The turn per frame is capped: at 60 degrees/s and a 0.02 s frame, at most 1.2 degrees either
  // way.
  const float turn = std::clamp(eng::math::deltaAngle(have, want), -turnSpeed * dt, turnSpeed * dt);
  // Rebuilding from yaw alone clears pitch and roll.
  t.setRotation(eng::math::euler({0, have + turn, 0}));
  pos += t.forward() * (speed * dt);
  t.setPosition(pos);
}
