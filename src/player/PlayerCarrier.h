#pragma once
// Something the player can stand on and ride: a lift, a moving platform. The movement component
// parents the player to the object that carries this (or one of its parents) while standing on it,
// so the player travels with it. The carrier itself decides how it moves.
#include "platform/core/Component.h"

class PlayerCarrier : public eng::Component {
  TORVANE_COMPONENT(PlayerCarrier, eng::Component)

 public:
  static void describe(eng::ClassBuilder<PlayerCarrier>& c);
};
