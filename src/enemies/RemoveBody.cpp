/*
 * Waits out bodyStayTime from start, then in one physics step detaches what should outlive the
 * body, places the particle effect and schedules the destruction. Detaching comes before the
 * destroy call because children go with their parent. releaseArrows is static and works on
 * whatever object it is given, finding arrows by their registered class name.
 */
#include "enemies/RemoveBody.h"

#include "platform/core/ComponentClass.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

TORVANE_REGISTER_COMPONENT(RemoveBody)

void RemoveBody::describe(eng::ClassBuilder<RemoveBody>& c) {
  c.field("bodyStayTime", &RemoveBody::bodyStayTime, "the dead body stays this long").unit("s");
  c.field("DeathParticle", &RemoveBody::DeathParticle, "effect placed when the body goes");
  c.field("particleposition", &RemoveBody::particleposition,
          "where the effect appears; the body itself when empty");
  c.field("GunPickup", &RemoveBody::GunPickup, "weapon left in the world when the body goes");
  c.field("removeDelay", &RemoveBody::removeDelay, "delay from the effect to the removal").unit("s");
}

void RemoveBody::start() {
  startTime = eng::Time::time();
}

void RemoveBody::fixedUpdate() {
  // The body lives on for removeDelay after the first pass, and the flag keeps these later steps
  // from repeating it. With the defaults, removal starts at 15 s and the body goes at about 15.25
  // s.
  if (isbodyStartDestroy || eng::Time::time() - startTime < bodyStayTime) return;
  isbodyStartDestroy = true;
  if (eng::Object* gun = GunPickup.get()) gun->transform().setParent(nullptr, true);
  releaseArrows(gameObject());
  if (DeathParticle) {
    // Only the position comes from particleposition; the rotation is the body's own.
    eng::Object* at = particleposition ? particleposition.get() : &gameObject();
    eng::World::instance().instantiate(DeathParticle, at->transform().position(), transform().rotation());
  }
  eng::World::instance().destroy(&gameObject(), removeDelay);
}

void RemoveBody::releaseArrows(eng::Object& body) {
  const eng::ComponentClass* arrowClass = eng::ComponentClass::find("ArrowObject");
  // With no such class registered there can be no arrows to free.
  if (!arrowClass) return;
  // Arrows are collected first, as detaching them during the walk would change the child lists
  // being read.
  std::vector<eng::Object*> arrows;
  std::vector<eng::Object*> stack{&body};
  while (!stack.empty()) {
    eng::Object* o = stack.back();
    stack.pop_back();
    if (o != &body && o->getComponent(*arrowClass)) arrows.push_back(o);
    for (eng::Transform* ch : o->transform().children()) stack.push_back(&ch->gameObject());
  }
  for (eng::Object* a : arrows) {
    a->transform().setParent(nullptr, true);
    if (auto* rb = a->getComponent<eng::Rigidbody>()) {
      rb->setIsKinematic(false);
      rb->setUseGravity(true);
    }
    for (auto* col : a->getComponents<eng::Collider>()) col->setIsTrigger(false);
    a->setTag("Usable");
    eng::Component* arrow = a->getComponent(*arrowClass);
    // The field is reached through reflection, so its type is checked before the cast to bool.
    if (const eng::FieldDesc* f = arrowClass->findField("falling"); f && f->type->kind == eng::Kind::Bool)
      *static_cast<bool*>(f->access(arrow)) = true;
  }
}
