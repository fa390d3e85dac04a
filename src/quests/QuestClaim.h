#pragma once
// The claim control of a quest row ("Claim"): its hidden sliders "No" and "Price" carry the quest
// number and the reward that the list wrote there. A press hands the control to the menu
// controller's claim (MM_manager.QuestTaskComplete) and then rebuilds the list, which hides the
// control of the claimed quest. Without a menu controller (a development scene) it claims itself.
#include "platform/core/Component.h"

class QuestClaim : public eng::Component {
  TORVANE_COMPONENT(QuestClaim, eng::Component)

 public:
  static void describe(eng::ClassBuilder<QuestClaim>& c);
  void Claim();

  // The whole-number value of a hidden slider below the control; -1 when it is missing.
  static int carried(const eng::Object& control, std::string_view slider);
  // The live menu controller (found by its class), or none.
  static eng::Component* menuController();
};
