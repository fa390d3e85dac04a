/*
 * Holds a list of characters inactive from awake until the ActivateObject operation switches them
 * on, using MonsterTrigger's shared setAll for both.
 */
#include "enemies/MonsterItemTrap.h"

#include "enemies/MonsterTrigger.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"

TORVANE_REGISTER_COMPONENT(MonsterItemTrap)

void MonsterItemTrap::describe(eng::ClassBuilder<MonsterItemTrap>& c) {
  c.field("npcsToTrigger", &MonsterItemTrap::npcsToTrigger, "characters kept inactive until the item is used");
  c.op("ActivateObject", &MonsterItemTrap::ActivateObject);
}

void MonsterItemTrap::awake() { MonsterTrigger::setAll(npcsToTrigger, false); }

void MonsterItemTrap::ActivateObject() {
  MonsterTrigger::setAll(npcsToTrigger, true);
  // A repeated use sets the same key again, with the newer time since level load.
  eng::RunReport::set("events.item_trap", static_cast<double>(eng::Time::timeSinceLevelLoad()));
}
