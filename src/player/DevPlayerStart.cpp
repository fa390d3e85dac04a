/*
 * On start, turns the SmoothMouseLook it finds in the world to the configured yaw; without one it
 * does nothing.
 */
#include "player/DevPlayerStart.h"

#include "platform/core/World.h"
#include "player/SmoothMouseLook.h"

TORVANE_REGISTER_COMPONENT(DevPlayerStart)

void DevPlayerStart::describe(eng::ClassBuilder<DevPlayerStart>& c) {
  c.field("yaw", &DevPlayerStart::yaw, "starting view direction").unit("degrees");
}

void DevPlayerStart::start() {
  if (auto* look = eng::World::instance().findObjectOfType<SmoothMouseLook>()) look->setrotation(yaw);
}
