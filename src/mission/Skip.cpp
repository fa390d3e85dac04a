#include "mission/Skip.h"

#include "platform/core/World.h"

TORVANE_REGISTER_COMPONENT(Skip)

void Skip::describe(eng::ClassBuilder<Skip>& c) {
  c.field("DeleteGameobject", &Skip::DeleteGameobject, "intro-only objects destroyed on skip");
  c.field("SkipSound", &Skip::SkipSound, "intro sounds silenced on skip");
  c.op("SkipIntro", &Skip::SkipIntro);
}

void Skip::SkipIntro() {
  for (auto& o : DeleteGameobject)
    if (o) eng::World::instance().destroy(o.get());
  for (auto& s : SkipSound)
    if (s) s->volume = 0;
}
