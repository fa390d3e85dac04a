/*
 * Brings out enemies area by area: at start the first area's enemies are made active and the
 * others inactive, and an area opens once all those before it are dead. `currentArea` carries the
 * progress and equals `TotalArea` when everything is cleared. The per-frame update and outside
 * kill reports both go through checkClearArea, so counting, advancing and opening happen in one
 * place before the figures go to the run report.
 */
#include "objectives/Target.h"

#include <string>

#include "enemies/AI_For_Zombie.h"
#include "enemies/CharacterDamage.h"
#include "mission/GP_manager.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"

TORVANE_REGISTER_COMPONENT(Target)

void GP_TargetArea::describe(eng::RecordBuilder<GP_TargetArea>& b) {
  b.field("Enemyies", &GP_TargetArea::Enemyies, "the enemy objects of the area");
  b.field("killEnemy", &GP_TargetArea::killEnemy, "enemies of the area killed");
}

void Target::describe(eng::ClassBuilder<Target>& c) {
  c.field("GPTargetArea", &Target::GPTargetArea, "the areas, opened in this order");
  c.field("TotalArea", &Target::TotalArea, "number of areas (set at start)");
  c.field("currentArea", &Target::currentArea, "index of the open area");
  c.op("checkClearArea", &Target::checkClearArea);
}

// An enemy with neither health component counts as alive until its object is gone, so it holds its
// area open.
bool Target::isDead(const eng::Object* enemy) {
  if (!enemy || enemy->isDestroyed()) return true;
  if (auto* z = enemy->getComponent<AI_For_Zombie>()) return z->Zombie_power <= 0;
  if (auto* c = enemy->getComponent<CharacterDamage>()) return c->hitPoints <= 0;
  return false;
}

void Target::start() {
  // The controller reports kills to a Target on its own object; an areas object in the mission's
  // content introduces itself instead.
  if (GP_manager* gp = GP_manager::ins.get(); gp && &gp->gameObject() != &gameObject())
    gp->stagedAreas = this;
  TotalArea = static_cast<int>(GPTargetArea.size());
  currentArea = 0;
  for (int i = 0; i < TotalArea; ++i)
    for (auto& e : GPTargetArea[i].Enemyies)
      if (eng::Object* o = e.get()) o->setActive(i == 0);
  skipClearedAreas();
  reportAreas();
}

void Target::update() {
  // The last enemies of an area may leave without a kill (a zombie is removed after its strike):
  // then no kill report comes, and the next area must open all the same.
  if (allCleared()) return;
  // One living enemy is enough to leave the area open, so most frames end here without a recount.
  for (auto& e : GPTargetArea[currentArea].Enemyies)
    if (!isDead(e.get())) return;
  checkClearArea();
}

void Target::openArea(int index) {
  for (auto& e : GPTargetArea[index].Enemyies)
    if (eng::Object* o = e.get()) o->setActive(true);
}

void Target::skipClearedAreas() {
  // Loops because the next area may be empty or already dead. With areas of 2, 0 and 4 enemies,
  // the death of the first two moves the index from 0 to 2 in one call and opens the third area.
  while (currentArea < TotalArea) {
    GP_TargetArea& a = GPTargetArea[currentArea];
    int dead = 0;
    for (auto& e : a.Enemyies) dead += isDead(e.get()) ? 1 : 0;
    // Counted afresh on each call, so repeated reports of one kill can't add up.
    a.killEnemy = dead;
    if (dead < static_cast<int>(a.Enemyies.size())) return;
    // Raised before reporting, so the report numbers areas from 1 while the index starts at 0.
    ++currentArea;
    eng::RunReport::set("objectives.areas_cleared", currentArea);
    eng::RunReport::set("objectives.area" + std::to_string(currentArea),
                        "cleared at " + std::to_string(eng::Time::timeSinceLevelLoad()) + " s");
    if (currentArea < TotalArea) openArea(currentArea);
  }
}

void Target::checkClearArea() {
  if (allCleared()) return;
  skipClearedAreas();
  reportAreas();
}

void Target::reportAreas() {
  eng::RunReport::set("objectives.areas_total", TotalArea);
  eng::RunReport::set("objectives.area_open", currentArea);
  if (currentArea < TotalArea)
    eng::RunReport::set("objectives.area_kills", GPTargetArea[currentArea].killEnemy);
}
