/*
 * Keeps a list of characters inactive from awake until an object tagged Player enters the volume,
 * then activates them, reports the time and destroys its own object so the ambush springs once.
 */
#include "enemies/MonsterTrigger.h"

#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

TORVANE_REGISTER_COMPONENT(MonsterTrigger)

void MonsterTrigger::describe(eng::ClassBuilder<MonsterTrigger>& c) {
  c.field("npcsToTrigger", &MonsterTrigger::npcsToTrigger, "characters kept inactive until the player enters");
}

void MonsterTrigger::setAll(const std::vector<eng::Ref<eng::Object>>& objs, bool on) {
  // References that no longer resolve to an object are skipped.
  for (const auto& r : objs)
    if (eng::Object* o = r.get()) o->setActive(on);
}

void MonsterTrigger::awake() { setAll(npcsToTrigger, false); }

void MonsterTrigger::onTriggerEnter(eng::Collider& other) {
  // The isDestroyed test ignores a further entry that arrives after destroy was requested below.
  if (!other.gameObject().compareTag("Player") || gameObject().isDestroyed()) return;
  setAll(npcsToTrigger, true);
  eng::RunReport::set("events.ambush", static_cast<double>(eng::Time::timeSinceLevelLoad()));
  eng::World::instance().destroy(&gameObject());
}
