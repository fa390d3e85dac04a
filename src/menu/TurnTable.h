#pragma once
// Turns its object about the vertical axis on real time: the store's weapon models on show.
#include "platform/core/Component.h"

class TurnTable : public eng::Component {
  TORVANE_COMPONENT(TurnTable, eng::Component)

 public:
  float degreesPerSecond = 30;

  static void describe(eng::ClassBuilder<TurnTable>& c);
  void update() override;
};
