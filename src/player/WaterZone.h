#pragma once
// A volume of water: a trigger collider on this object (or a child) whose top is the surface. The
// player's walker swims while its centre is more than `swimDepth` below the surface and dives
// (holds its breath) while its eyes are under it.
#include "platform/core/Component.h"

class WaterZone : public eng::Component {
  TORVANE_COMPONENT(WaterZone, eng::Component)

 public:
  float swimDepth = 0.6f;
  static void describe(eng::ClassBuilder<WaterZone>& c);
  // World height of the surface: the top of the first collider on the object or its children.
  float surfaceHeight() const;
};
