#pragma once
// An item that springs an ambush: its characters stay switched off until the player uses the item.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class MonsterItemTrap : public eng::Component {
  TORVANE_COMPONENT(MonsterItemTrap, eng::Component)

 public:
  std::vector<eng::Ref<eng::Object>> npcsToTrigger;

  static void describe(eng::ClassBuilder<MonsterItemTrap>& c);
  void awake() override;
  void ActivateObject();
};
