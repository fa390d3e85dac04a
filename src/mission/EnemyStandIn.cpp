#include "mission/EnemyStandIn.h"

#include "mission/GP_manager.h"
#include "platform/core/World.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(EnemyStandIn)

namespace {
// Enemies look the controller up at the moment of the report and skip it when it is missing.
GP_manager* controller() {
  eng::Object* o = eng::World::instance().find("GP_Manager");
  return o ? o->getComponent<GP_manager>() : nullptr;
}
}  // namespace

void EnemyStandIn::describe(eng::ClassBuilder<EnemyStandIn>& c) {
  c.op("Die", &EnemyStandIn::Die);
  c.op("HeadShot", &EnemyStandIn::HeadShot);
  c.op("HitZone", &EnemyStandIn::HitZone);
}

void EnemyStandIn::Die() {
  PlayerPref::KillEnemy += 1;
  if (GP_manager* gp = controller()) gp->KillEnemy();
}

void EnemyStandIn::HeadShot() {
  HitZone("HeadShot");
}

void EnemyStandIn::HitZone(std::string shotType) {
  if (GP_manager* gp = controller()) gp->SaveTotalHeadShoot(std::move(shotType));
}
