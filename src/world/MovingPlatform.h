#pragma once
// A platform or elevator that travels back and forth between its start and `offset` away from it,
// pausing `waitTime` at each end. It moves on the fixed step, as a kinematic body; being a carrier,
// a player standing on it is parented to it by the movement component and so rides along.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "player/PlayerCarrier.h"

class MovingPlatform : public PlayerCarrier {
  TORVANE_COMPONENT(MovingPlatform, PlayerCarrier)

 public:
  eng::Vec3 offset{0, 3, 0};
  float speed = 1.5f;
  float waitTime = 1.0f;

  static void describe(eng::ClassBuilder<MovingPlatform>& c);
  void start() override;
  void fixedUpdate() override;

  // Where the platform is at `t` seconds of travel (its path is a ping-pong on the segment).
  eng::Vec3 positionAt(float t) const;

 private:
  eng::Vec3 origin_{0};
  float clock_ = 0;
};
