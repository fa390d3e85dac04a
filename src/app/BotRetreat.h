#pragma once
// The bot giving ground to zombies, as a player backs away from a pack while shooting: when zombies
// close in it steps away from them the way the navmesh leaves room (not into a wall, a corner, a
// hazard or another zombie), keeping its view and its aim on them.
#include "platform/core/Math.h"

namespace torvane {

struct BotStep {
  float forward = 0;  // -1 back .. 1 forward, relative to the view
  float strafe = 0;   // -1 left .. 1 right
  bool on = false;    // a step is wanted
};

// The step away from the zombies within a few metres of `pos`, given the view's forward and right.
BotStep botRetreat(const eng::Vec3& pos, const eng::Vec3& viewForward, const eng::Vec3& viewRight);

}  // namespace torvane
