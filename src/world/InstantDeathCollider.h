#pragma once
// A pit: the player falling into its trigger volume dies, armour or not; a character or zombie dies
// through its own damage, so that its death is counted and its body removed as usual; any other
// loose physical object is switched off (not destroyed). Without a collider of its own, a trigger
// box is added when it is created.
#include "platform/core/Component.h"

class InstantDeathCollider : public eng::Component {
  TORVANE_COMPONENT(InstantDeathCollider, eng::Component)

 public:
  void awake() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerStay(eng::Collider& other) override;

 private:
  void kill(eng::Collider& other, bool entering);
};
