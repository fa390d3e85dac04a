#include "enemies/CarMovement.h"

#include "enemies/EnemyLinks.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"

TORVANE_REGISTER_COMPONENT(CarMovement)

namespace {
void report(const char* what) {
  eng::RunReport::set(std::string("events.") + what, static_cast<double>(eng::Time::timeSinceLevelLoad()));
}
}  // namespace

void CarMovement::describe(eng::ClassBuilder<CarMovement>& c) {
  c.field("P1", &CarMovement::P1, "crash point");
  c.field("P2", &CarMovement::P2, "final point");
  c.field("Fire", &CarMovement::Fire, "fire shown when the car has stopped");
  c.field("Zombie", &CarMovement::Zombie, "the riders");
  c.field("sound_CarCrash", &CarMovement::sound_CarCrash, "the crash");
  c.field("sound_engine", &CarMovement::sound_engine, "the engine");
  c.field("sound_Monster", &CarMovement::sound_Monster, "the riders' howls");
  c.field(
      "behavior", &CarMovement::behavior,
      "\"FirstTarget\" drives to P1 and crashes, \"SecondTarget\" goes on to P2, \"default\" has stopped");
  c.field("crashReach", &CarMovement::crashReach, "distance from P1 at which it crashes")
      .unit("m")
      .range(0, 100);
  c.field("stopReach", &CarMovement::stopReach, "distance from P2 at which it stops").unit("m").range(0, 100);
  c.field("ridersLeaveDelay", &CarMovement::ridersLeaveDelay, "delay from the stop to the riders' removal")
      .unit("s")
      .range(0, 600);
  c.op("Delaysound", &CarMovement::Delaysound);
  c.op("attacktoplayer", &CarMovement::attacktoplayer);
}

void CarMovement::awake() {
  agr = getComponent<eng::NavMeshAgent>();
  for (auto& r : Zombie)
    if (eng::Object* rider = r.get())
      if (eng::Object* model = enemylinks::child(*rider, "Zombie"))
        if (auto* an = model->getComponent<eng::Animator>()) an->play("carattack");
  behavior = "FirstTarget";
  invoke("Delaysound", 0.5f);
}

void CarMovement::start() {
  // The agent joins the navmesh when enabled, after the car is created: the first leg starts here.
  if (eng::NavMeshAgent* a = agr.get(); a && P1) a->setDestination(P1->transform().position());
}

void CarMovement::Delaysound() {
  if (eng::AudioSource* e = sound_engine.get()) {
    e->play();
    e->volume = 0.5f;
  }
  if (eng::AudioSource* m = sound_Monster.get()) m->volume = 0.5f;
}

void CarMovement::update() {
  if (behavior == "FirstTarget") {
    eng::Object* p1 = P1.get();
    if (!p1) return;
    TargetDistance = glm::distance(p1->transform().position(), transform().position());
    if (TargetDistance > crashReach) return;
    if (eng::NavMeshAgent* a = agr.get(); a && P2) a->setDestination(P2->transform().position());
    behavior = "SecondTarget";
    if (eng::AudioSource* s = sound_CarCrash.get()) s->play();
    if (eng::AudioSource* s = sound_engine.get()) s->stop();
    if (eng::AudioSource* s = sound_Monster.get()) s->stop();
    report("car_crash");
  } else if (behavior == "SecondTarget") {
    eng::Object* p2 = P2.get();
    if (!p2) return;
    TargetDistance = glm::distance(p2->transform().position(), transform().position());
    if (TargetDistance > stopReach || IsReachAtTarget) return;
    IsReachAtTarget = true;
    invoke("attacktoplayer", ridersLeaveDelay);
    if (eng::NavMeshAgent* a = agr.get()) a->setEnabled(false);
    if (auto* ob = getComponent<eng::NavMeshObstacle>()) ob->setEnabled(true);
    if (eng::Object* f = Fire.get()) f->setActive(true);
    behavior = "default";
    report("car_stopped");
  }
}

void CarMovement::attacktoplayer() {
  for (auto& r : Zombie)
    if (eng::Object* rider = r.get()) eng::World::instance().destroy(rider);
  report("car_riders_gone");
}
