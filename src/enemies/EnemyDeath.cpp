/*
 * Picks one of two death clips by the parity of a random number and can later switch the animator
 * off.
 */
#include "enemies/EnemyDeath.h"

#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

TORVANE_REGISTER_COMPONENT(EnemyDeath)

void EnemyDeath::describe(eng::ClassBuilder<EnemyDeath>& c) { c.op("stopanimation", &EnemyDeath::stopanimation); }

void EnemyDeath::awake() {
  anim = getComponent<eng::Animator>();
  if (!anim) anim = gameObject().getComponentInChildren<eng::Animator>(true);
  // Odd picks the forward fall and even the backward one: 7 % 2 is 1, so 7 falls forward.
  const int pick = eng::Random::Range(0, 1000);
  if (eng::Animator* a = anim.get()) a->play(pick % 2 == 1 ? "Die forward" : "Die backwards", -1, 0.0f);
}

void EnemyDeath::stopanimation() {
  if (eng::Animator* a = anim.get()) a->setEnabled(false);
}
