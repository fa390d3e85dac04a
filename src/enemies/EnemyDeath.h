#pragma once
// A random death pose: when created one of "Die forward" and "Die backwards" plays from its start;
// stopanimation() (an animation event at the clip's end) freezes the pose.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace eng {
class Animator;
}

class EnemyDeath : public eng::Component {
  TORVANE_COMPONENT(EnemyDeath, eng::Component)

 public:
  eng::Ref<eng::Animator> anim;

  static void describe(eng::ClassBuilder<EnemyDeath>& c);
  void awake() override;
  void stopanimation();
};
