#pragma once
// A decorative zombie: when created its animator plays the state named `animationName`.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace eng {
class Animator;
}

class ZombieController : public eng::Component {
  TORVANE_COMPONENT(ZombieController, eng::Component)

 public:
  std::string animationName;
  eng::Ref<eng::Animator> anim;  // own, or the first below it

  static void describe(eng::ClassBuilder<ZombieController>& c);
  void awake() override;
};
