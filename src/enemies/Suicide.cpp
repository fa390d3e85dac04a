/*
 * Measures the distance to its target each frame and reacts in two stages, first the alarm and
 * then the detonation. Both the close approach in update and a weapon hit end in Attack, which
 * passes the bomber's position to the mission controller's Timeover. isDead makes that happen at
 * most once, and missionSettled blocks it when the outcome is already decided.
 */
#include "enemies/Suicide.h"

#include "enemies/EnemyLinks.h"
#include "mission/GP_manager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "profile/PlayerPref.h"
#include "mission/AccessibilityHud.h"

TORVANE_REGISTER_COMPONENT(Suicide)

namespace {
// The mission is over, or won and waiting for its panel: a bomber can no longer change it.
bool missionSettled(const GP_manager& gp) {
  return PlayerPref::IsGameOver || gp.completionScheduled() || gp.completed() || gp.gameOverShown();
}
}  // namespace

void Suicide::describe(eng::ClassBuilder<Suicide>& c) {
  c.field("behavior", &Suicide::behavior, "state name kept for content; not read");
  c.field("Target", &Suicide::Target, "the player; \"FPS Player\" when empty");
  c.field("exp_obj", &Suicide::exp_obj, "its explosive (shown only)");
  c.field("alarmDistance", &Suicide::alarmDistance, "closer than this it is alarmed")
      .unit("m")
      .range(0, 10000);
  c.field("detonateDistance", &Suicide::detonateDistance, "closer than this it goes off")
      .unit("m")
      .range(0, 10000);
  c.field("alarmedLayerWeight", &Suicide::alarmedLayerWeight, "weight of animator layer 1 when alarmed").range(0, 1);
  c.op("Attack", &Suicide::Attack);
}

void Suicide::awake() {
  anim = getComponent<eng::Animator>();
  if (!anim) anim = gameObject().getComponentInChildren<eng::Animator>(true);
  if (!Target) Target = enemylinks::player();
}

void Suicide::update() {
  if (isDead) return;
  eng::Object* t = enemylinks::targetOrPlayer(Target);
  if (!t) return;
  // A missing controller does not stop the update: the alarm still works, and reaching the target
  // still switches the bomber off.
  if (GP_manager* gp = enemylinks::controller(); gp && missionSettled(*gp)) return;
  playerDistance = glm::distance(t->transform().position(), transform().position());
  if (playerDistance < alarmDistance) {
    AccessibilityHud::caption("Bomber beeping", transform().position());  // renewed while it lasts
    // Layer 1 exists only when the animator has at least two layers.
    if (eng::Animator* a = anim.get(); a && a->layerCount() > 1) a->setLayerWeight(1, alarmedLayerWeight);
    // The caption and the layer weight are renewed each frame, but the time of the first alarm is
    // reported once.
    if (!is_suiciderNearbyShow) {
      is_suiciderNearbyShow = true;
      eng::RunReport::set("events.bomber_alarmed", static_cast<double>(eng::Time::timeSinceLevelLoad()));
    }
  }
  if (playerDistance < detonateDistance) {
    Attack();
    // Runs whether or not Attack had an effect. A bomber set off by a hit does not pass here and
    // stays active.
    gameObject().setActive(false);
  }
}

void Suicide::Attack() {
  if (isDead) return;
  GP_manager* gp = enemylinks::controller();
  // Returning here leaves isDead false, so a later call can still go off.
  if (!gp || missionSettled(*gp)) return;
  eng::RunReport::set("events.bomber", static_cast<double>(eng::Time::timeSinceLevelLoad()));
  gp->Timeover(transform().position());
  isDead = true;
}
