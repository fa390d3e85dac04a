#pragma once
// Ambush triggers. MonsterTrigger switches its characters off when created and on when the player
// walks into its trigger volume (then it is removed); MonsterItemTrap does the same when the
// player uses its item.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class MonsterTrigger : public eng::Component {
  TORVANE_COMPONENT(MonsterTrigger, eng::Component)

 public:
  std::vector<eng::Ref<eng::Object>> npcsToTrigger;

  static void describe(eng::ClassBuilder<MonsterTrigger>& c);
  void awake() override;
  void onTriggerEnter(eng::Collider& other) override;

  // Shared with MonsterItemTrap.
  static void setAll(const std::vector<eng::Ref<eng::Object>>& objs, bool on);
};
