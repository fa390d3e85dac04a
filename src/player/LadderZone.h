#pragma once
// A ladder: a trigger collider on this object (or a child). The player's walker climbs while inside.
#include "platform/core/Component.h"

class LadderZone : public eng::Component {
  TORVANE_COMPONENT(LadderZone, eng::Component)

 public:
  static void describe(eng::ClassBuilder<LadderZone>&) {}
};
