#pragma once
// The start marker "PlayerPosition" of a mission's content: where the player starts, which way the
// view faces and how far it may turn. Read once when the content is built.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PlayerAngle : public eng::Component {
  TORVANE_COMPONENT(PlayerAngle, eng::Component)

 public:
  float minimumX = -360.0f, maximumX = 360.0f;
  eng::Vec3 PlayerLookRation{0, 0, 0};

  static void describe(eng::ClassBuilder<PlayerAngle>& c);
};
