#include "enemies/HeadShoot.h"

#include "enemies/AI_For_Zombie.h"
#include "mission/GP_manager.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(HeadShoot)

void HeadShoot::describe(eng::ClassBuilder<HeadShoot>& c) {
  c.op("HeadShotf", &HeadShoot::HeadShotf);
}

AI_For_Zombie* HeadShoot::zombie() const {
  // Looked up on each hit. The nearest ancestor rather than the hierarchy's root, so that a zombie
  // placed inside a mission's content group still owns its head.
  return gameObject().getComponentInParent<AI_For_Zombie>(true);
}

void HeadShoot::HeadShotf(float demange) {
  AI_For_Zombie* z = zombie();
  // A corpse lying out its last seconds yields no headshots.
  if (z && z->Is_zombie_kill) return;
  // Counted before the damage, so a lethal headshot is in the statistics when the kill is reported.
  if (PlayerPref::is_apply_chang)
    if (eng::Object* o = eng::World::instance().find("GP_Manager"))
      if (auto* gp = o->getComponent<GP_manager>()) gp->SaveTotalHeadShoot("HeadShot");
  if (z) z->ApplyDemange(demange);
}
