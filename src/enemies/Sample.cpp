/*
 * Finds its zombie in awake unless one is assigned, then forwards damage to it.
 */
#include "enemies/Sample.h"

#include "enemies/AI_For_Zombie.h"
#include "platform/core/Object.h"

TORVANE_REGISTER_COMPONENT(Sample)

void Sample::describe(eng::ClassBuilder<Sample>& c) {
  c.field("ai", &Sample::ai, "the zombie; the nearest one at or above this part when empty");
  c.op("applyDamage", &Sample::applyDamage);
}

void Sample::awake() {
  if (!ai) ai = gameObject().getComponentInParent<AI_For_Zombie>(true);
}

void Sample::applyDamage(float demageamount) {
  // Damage is dropped when there is no zombie to take it.
  if (AI_For_Zombie* z = ai.get()) z->ApplyDemange(demageamount);
}
