#include "objectives/Hostage.h"

#include "enemies/CharacterDamage.h"
#include "mission/GP_manager.h"
#include "objectives/ExtraTask.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(Hostage)

void Hostage::describe(eng::ClassBuilder<Hostage>& c) {
  c.field("agent", &Hostage::agent, "moves the hostage (its own when empty)");
  c.field("anim", &Hostage::anim, "animation states Run, Idle, Death (its own or a child's when empty)");
  c.field("behavior", &Hostage::behavior, "pending command");
  c.field("Target", &Hostage::Target, "the safe point");
  c.field("Player", &Hostage::Player, "the player");
  c.field("guards", &Hostage::guards, "its guards; each one's death counts toward the rescue");
  c.field("bonds", &Hostage::bonds, "the rope on its wrists, hidden once it runs");
  c.field("safePointName", &Hostage::safePointName, "name of the safe point when Target is empty");
  c.field("guardsName", &Hostage::guardsName, "name of the group of guards when guards is empty");
  c.field("RescueAfterKillEnemies", &Hostage::RescueAfterKillEnemies, "guards that must die first")
      .range(0, 100);
  c.field("KillEnemies", &Hostage::KillEnemies, "guards killed so far");
  c.field("arriveDistance", &Hostage::arriveDistance, "distance from the safe point that counts as there")
      .unit("m");
  c.field("gameOverDelay", &Hostage::gameOverDelay, "delay from its death to game over").unit("s");
  c.field("removeDelay", &Hostage::removeDelay, "delay from its death to its removal").unit("s");
  c.field("crossFadeSeconds", &Hostage::crossFadeSeconds, "blend between its animation states").unit("s");
  c.op("Rescue_hostage", &Hostage::Rescue_hostage);
  c.op("Die", &Hostage::Die);
  c.op("CallGameOver", &Hostage::CallGameOver);
}

void Hostage::start() {
  if (!agent) agent = getComponent<eng::NavMeshAgent>();
  if (!anim) anim = gameObject().getComponentInChildren<eng::Animator>(true);
  if (!Player) Player = eng::World::instance().find("FPS Player");
  eng::Transform& content = gameObject().root().transform();
  if (!Target && !safePointName.empty())
    if (eng::Transform* t = content.findDeep(safePointName)) Target = &t->gameObject();
  if (guards.empty() && !guardsName.empty())
    if (eng::Transform* group = content.findDeep(guardsName))
      for (eng::Transform* g : group->children()) guards.emplace_back(&g->gameObject());
  if (PlayerPref::is_apply_chang) Ob_GPmanaer = GP_manager::ins;
  if (eng::Animator* a = anim.get(); a && a->layerCount() > 1) a->setLayerWeight(1, 1);
  if (eng::NavMeshAgent* ag = agent.get()) ag->stop();
  for (auto& g : guards)
    if (eng::Object* o = g.get())
      if (auto* d = o->getComponent<CharacterDamage>()) d->Hostage = &gameObject();
  ExtraTask::report(gameObject(), state_);
}

void Hostage::play(const char* stateName) {
  eng::Animator* a = anim.get();
  if (!a || a->isCurrentState(0, stateName)) return;
  a->crossFade(stateName, crossFadeSeconds, 0);
}

void Hostage::setState(const char* s) {
  state_ = s;
  ExtraTask::report(gameObject(), state_, true);
}

void Hostage::update() {
  if (isDead) return;
  const eng::Vec3 here = transform().position();
  if (eng::Object* p = Player.get()) playerDistance = glm::length(p->transform().position() - here);
  eng::Object* safe = Target.get();
  if (safe) {
    eng::Vec3 d = safe->transform().position() - here;
    d.y = 0;  // the safe point is a marker; its height above the floor does not matter
    TargetDistance = glm::length(d);
    if (TargetDistance <= arriveDistance && state_ == "running") behavior = "ReachToTargetPosition";
  }
  if (behavior == "Fredom") {
    if (eng::NavMeshAgent* ag = agent.get(); ag && safe) {
      ag->resume();
      ag->setDestination(safe->transform().position());
    }
    play("Run");
    if (eng::Object* rope = bonds.get()) rope->setActive(false);
    behavior = "default";
    setState("running");
  } else if (behavior == "ReachToTargetPosition") {
    play("Idle");
    behavior = "default";
    if (eng::NavMeshAgent* ag = agent.get()) ag->stop();
    setState("safe");
  }
}

void Hostage::Rescue_hostage() {
  if (isDead) return;
  KillEnemies += 1;
  if (KillEnemies == RescueAfterKillEnemies) behavior = "Fredom";
}

void Hostage::Die() {
  if (isDead) return;
  isDead = true;
  if (eng::NavMeshAgent* ag = agent.get()) ag->stop();
  play("Death");
  setState("dead");
  eng::World::instance().destroy(&gameObject(), removeDelay);
  invoke("CallGameOver", gameOverDelay);
}

void Hostage::CallGameOver() {
  if (GP_manager* gp = Ob_GPmanaer.get()) gp->GameOver();
}
