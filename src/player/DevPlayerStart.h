#pragma once
// Development scenes without the mission intro: starts the player's mouse look facing `yaw` degrees,
// as the intro's end would.
#include "platform/core/Component.h"

class DevPlayerStart : public eng::Component {
  TORVANE_COMPONENT(DevPlayerStart, eng::Component)

 public:
  float yaw = 0;
  static void describe(eng::ClassBuilder<DevPlayerStart>& c);
  void start() override;
};
