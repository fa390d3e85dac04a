/*
 * Plays one named animator state at creation and does nothing afterwards.
 */
#include "enemies/ZombieController.h"

#include "platform/anim/Animator.h"
#include "platform/core/Object.h"

TORVANE_REGISTER_COMPONENT(ZombieController)

void ZombieController::describe(eng::ClassBuilder<ZombieController>& c) {
  c.field("animationName", &ZombieController::animationName, "animator state played when created");
}

void ZombieController::awake() {
  // An assigned animator is kept; the search includes inactive children.
  if (!anim) anim = gameObject().getComponentInChildren<eng::Animator>(true);
  if (eng::Animator* a = anim.get(); a && !animationName.empty()) a->play(animationName);
}
