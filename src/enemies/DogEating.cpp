/*
 * Plays a scripted scene as a chain of timed steps that schedule one another by name, so its order
 * and pacing live in the delays passed to invoke. Creation starts the eating sound and the first
 * timer, and the last step destroys the object that carries the chain. Sound, agent and camera
 * links are checked before use, so an empty one drops its own effect while the remaining steps
 * still run.
 */
#include "enemies/DogEating.h"

#include "enemies/EnemyLinks.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"

TORVANE_REGISTER_COMPONENT(DogEating)

void DogEating::describe(eng::ClassBuilder<DogEating>& c) {
  c.field("Dog_eatingSound", &DogEating::Dog_eatingSound, "eating");
  c.field("Dog_Barking", &DogEating::Dog_Barking, "barking");
  c.field("Dog_Bite", &DogEating::Dog_Bite, "the bite");
  c.field("timestop", &DogEating::timestop, "length of the eating").unit("s").range(0, 600);
  c.field("Target", &DogEating::Target, "where it runs; the main camera when empty");
  c.field("OtherDog", &DogEating::OtherDog, "switched on when the scene starts");
  c.field("FlyingCAmera", &DogEating::FlyingCAmera, "the intro camera; \"FlyingCamera\" when empty");
  c.op("stopsound", &DogEating::stopsound);
  c.op("Attackoncamera", &DogEating::Attackoncamera);
  c.op("dogbite", &DogEating::dogbite);
  c.op("finalstep", &DogEating::finalstep);
}

// With the default timestop of 1 s the barking starts at 1 s, the run at 3.5 s, the bite at 4.5 s
// and the end comes at 5 s.
void DogEating::awake() {
  agr = getComponent<eng::NavMeshAgent>();
  if (!Target) Target = eng::World::instance().find("Main Camera");
  if (!FlyingCAmera) FlyingCAmera = eng::World::instance().find("FlyingCamera", true);
  if (eng::AudioSource* s = Dog_eatingSound.get()) s->play();
  invoke("stopsound", timestop);
  if (eng::Object* o = OtherDog.get()) o->setActive(true);
}

void DogEating::stopsound() {
  if (eng::AudioSource* s = Dog_eatingSound.get()) s->stop();
  if (eng::AudioSource* s = Dog_Barking.get()) s->play();
  invoke("Attackoncamera", 2.5f);
}

// The target's position is read once, so the dog heads for where it stood at this moment. Both
// timers start here, which puts the end half a second after the bite.
void DogEating::Attackoncamera() {
  if (!Target) Target = eng::World::instance().find("Main Camera");
  if (eng::NavMeshAgent* a = agr.get(); a && Target) a->setDestination(Target->transform().position());
  invoke("dogbite", 1.0f);
  invoke("finalstep", 1.5f);
}

void DogEating::dogbite() {
  if (eng::AudioSource* s = Dog_Bite.get()) s->play();
  if (eng::AudioSource* s = Dog_Barking.get()) s->stop();
}

void DogEating::finalstep() {
  if (eng::Object* f = FlyingCAmera.get())
    if (eng::Component* fc = f->getComponent("FlythroughCameraController")) fc->callOperation("delay");
  eng::RunReport::set("events.dog_scene_end", static_cast<double>(eng::Time::timeSinceLevelLoad()));
  eng::World::instance().destroy(&gameObject());
}
