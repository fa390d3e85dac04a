#pragma once
// The desktop mouse during play: a click into the view (not on a control) captures it for looking;
// Esc, a pause, a result panel, the intro or death frees it again, so that menus and panels take clicks.
// While free, the mouse stands in for a finger on the on-screen controls.
#include "platform/core/Component.h"

class MouseCapture : public eng::Component {
  TORVANE_COMPONENT(MouseCapture, eng::Component)

 public:
  static void describe(eng::ClassBuilder<MouseCapture>& c);
  void update() override;
  void onDisable() override;

  // Whether the mission is in play (the player's own judgement when it has one).
  bool inPlay() const;
};
