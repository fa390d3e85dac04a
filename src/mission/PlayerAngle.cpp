/*
 * Registers the marker's component and describes its look limits and starting yaw, in degrees; it
 * holds data and runs no per-frame code.
 */
#include "mission/PlayerAngle.h"

TORVANE_REGISTER_COMPONENT(PlayerAngle)

void PlayerAngle::describe(eng::ClassBuilder<PlayerAngle>& c) {
  c.field("minimumX", &PlayerAngle::minimumX, "lower horizontal look limit").unit("degrees").range(-360, 360);
  c.field("maximumX", &PlayerAngle::maximumX, "upper horizontal look limit").unit("degrees").range(-360, 360);
  c.field("PlayerLookRation", &PlayerAngle::PlayerLookRation, "y: the starting yaw").unit("degrees");
}
