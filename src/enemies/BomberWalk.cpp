#include "enemies/BomberWalk.h"

#include "enemies/EnemyLinks.h"
#include "enemies/Suicide.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"

TORVANE_REGISTER_COMPONENT(BomberWalk)

void BomberWalk::describe(eng::ClassBuilder<BomberWalk>& c) {
  c.field("Target", &BomberWalk::Target, "whom it walks after; \"FPS Player\" when empty");
  c.field("chaseDistance", &BomberWalk::chaseDistance, "follows a target this close")
      .unit("m")
      .range(0, 10000);
  c.field("repathSeconds", &BomberWalk::repathSeconds, "time between new destinations")
      .unit("s")
      .range(0.05, 60);
}

void BomberWalk::awake() {
  agent_ = getComponent<eng::NavMeshAgent>();
  bomber_ = getComponent<Suicide>();
  home_ = transform().position();
  if (!Target) Target = enemylinks::player();
}

void BomberWalk::update() {
  eng::NavMeshAgent* a = agent_.get();
  eng::Object* t = enemylinks::targetOrPlayer(Target);
  if (!a || !t || !a->enabled()) return;
  if (Suicide* s = bomber_.get(); s && s->isDead) {
    a->setEnabled(false);
    return;
  }
  const float now = eng::Time::time();
  if (now < nextPath_) return;
  nextPath_ = now + repathSeconds;
  const eng::Vec3 at = t->transform().position();
  a->setDestination(glm::distance(at, transform().position()) < chaseDistance ? at : home_);
}
