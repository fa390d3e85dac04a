#include "enemies/AttackonCamera.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "enemies/EnemyLinks.h"
#include "mission/AccessibilityHud.h"

TORVANE_REGISTER_COMPONENT(AttackonCamera)

void AttackonCamera::describe(eng::ClassBuilder<AttackonCamera>& c) {
  c.field("Target", &AttackonCamera::Target, "whom it screams at; \"FPS Player\" when empty");
  c.field("sound_scream", &AttackonCamera::sound_scream, "the scream");
  c.field("behavior", &AttackonCamera::behavior, "\"SeeTarget\" waits; \"default\" has screamed");
  c.field("screamDistance", &AttackonCamera::screamDistance,
          "it screams at the player this close (inclusive)")
      .unit("m")
      .range(0, 1000);
  c.field("vanishDelay", &AttackonCamera::vanishDelay, "delay from the scream to its removal")
      .unit("s")
      .range(0, 600);
  c.op("attacktoplayer", &AttackonCamera::attacktoplayer);
}

void AttackonCamera::awake() {
  Zombie = enemylinks::child(gameObject(), "Zombie");
  if (eng::Object* z = Zombie.get()) {
    if (eng::Object* model = enemylinks::child(*z, "Zombie")) anim_ = model->getComponent<eng::Animator>();
    if (!anim_) anim_ = z->getComponentInChildren<eng::Animator>(true);
  }
  if (eng::Animator* a = anim_.get()) a->play("Zombie Idle");
  agr = getComponent<eng::NavMeshAgent>();
  if (!Target) Target = enemylinks::player();
}

void AttackonCamera::update() {
  eng::Object* t = enemylinks::targetOrPlayer(Target);
  if (!t) return;
  TargetDistance = glm::distance(t->transform().position(), transform().position());
  if (behavior != "SeeTarget" || TargetDistance > screamDistance) return;
  if (eng::Animator* a = anim_.get()) a->play("Scream");
  if (eng::AudioSource* s = sound_scream.get()) s->play();
  AccessibilityHud::caption("Scream", transform().position());
  eng::RunReport::set("events.scream", static_cast<double>(eng::Time::timeSinceLevelLoad()));
  invoke("attacktoplayer", vanishDelay);
  if (eng::NavMeshAgent* ag = agr.get()) {
    ag->setDestination(t->transform().position());
    ag->setEnabled(false);
  }
  behavior = "default";
}

void AttackonCamera::attacktoplayer() {
  if (eng::AudioSource* s = sound_scream.get()) s->stop();
  eng::RunReport::set("events.scream_gone", static_cast<double>(eng::Time::timeSinceLevelLoad()));
  eng::World::instance().destroy(&gameObject());
}
