#pragma once
// Clears a dead body: switched on at death, it waits `bodyStayTime` seconds, leaves the dropped
// weapon and any stuck arrows in the world, puffs the death particle and removes the body.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"

class RemoveBody : public eng::Component {
  TORVANE_COMPONENT(RemoveBody, eng::Component)

 public:
  float startTime = 0;         // game time when it was first switched on, seconds
  float bodyStayTime = 15.0f;
  eng::TemplateRef DeathParticle;
  eng::Ref<eng::Object> particleposition;
  eng::Ref<eng::Object> GunPickup;
  bool isbodyStartDestroy = false;         // removal has begun
  float removeDelay = 0.25f;

  static void describe(eng::ClassBuilder<RemoveBody>& c);

  void start() override;
  void fixedUpdate() override;

  // Frees every arrow stuck in `body` (inactive ones included): detached, physical, solid,
  // tagged "Usable" and falling.
  static void releaseArrows(eng::Object& body);
};
