#pragma once
// Relay on a zombie's body part that blasts reach: passes the blast's damage to its zombie.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class AI_For_Zombie;

class Sample : public eng::Component {
  TORVANE_COMPONENT(Sample, eng::Component)

 public:
  eng::Ref<AI_For_Zombie> ai;

  static void describe(eng::ClassBuilder<Sample>& c);

  void awake() override;
  void applyDamage(float demageamount);
};
