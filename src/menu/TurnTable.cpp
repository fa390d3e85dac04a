/*
 * Adds a small turn about the object's own y axis in every update: at 30 degrees/s a frame of 0.02
 * s adds 0.6 degrees.
 */
#include "menu/TurnTable.h"

#include "platform/core/Object.h"
#include "platform/core/Time.h"

TORVANE_REGISTER_COMPONENT(TurnTable)

void TurnTable::describe(eng::ClassBuilder<TurnTable>& c) {
  c.field("degreesPerSecond", &TurnTable::degreesPerSecond, "turn speed, in real time").unit("degrees/s");
}

void TurnTable::update() {
  eng::Transform& t = transform();
  t.setLocalRotation(t.localRotation() *
                     eng::math::euler({0, degreesPerSecond * eng::Time::unscaledDeltaTime(), 0}));
}
