/*
 * Deals timed damage from a trigger volume. Each call handles one body and first tries the player,
 * then a character, then a zombie; all three share damageTime, so a hit on one holds off the hits
 * on the others until the delay has passed.
 */
#include "world/DamageZone.h"

#include "enemies/AI_For_Zombie.h"
#include "enemies/CharacterDamage.h"
#include "mission/GameLayers.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"

TORVANE_REGISTER_COMPONENT(DamageZone)

void DamageZone::describe(eng::ClassBuilder<DamageZone>& c) {
  c.field("damage", &DamageZone::damage, "damage of one hit").unit("hit points").range(0, 100000);
  c.field("delay", &DamageZone::delay, "time between two hits of the zone").unit("s").range(0, 3600);
}

// Looks the player up once through the main camera. If that chain is incomplete, onTriggerStay
// takes the component from the touching object instead.
void DamageZone::awake() {
  if (eng::Camera* cam = eng::Camera::main())
    if (auto* cc = cam->gameObject().getComponent<CameraControl>())
      if (eng::Object* p = cc->playerObj.get()) FPSPlayerComponent = p->getComponent<FPSPlayer>();
}

void DamageZone::onTriggerStay(eng::Collider& other) {
  const float now = eng::Time::time();
  eng::Object& obj = other.gameObject();
  if (obj.compareTag("Player") && damageTime < now) {
    FPSPlayer* p = FPSPlayerComponent.get();
    if (!p) p = obj.getComponent<FPSPlayer>();
    if (p) p->ApplyDamage(damage, nullptr, false);
    // A hit at 10.0 s with a delay of 1.75 s sets 11.75; the comparison is strict, so the next hit
    // comes on the first step after that time.
    damageTime = now + delay;
  }
  // Also ends the call after a player hit: even with a delay of 0, damageTime then equals now.
  if (damageTime >= now) return;
  if (auto* cd = obj.getComponent<CharacterDamage>(); cd && obj.layer() == layers::Characters) {
    cd->ApplyDamage(damage, eng::Vec3(0), transform().position(), nullptr, false, false, nullptr, 0);
    // The timer restarts only when something was really hurt, so a body that is neither character
    // nor living zombie does not use up the zone's hit.
    damageTime = now + delay;
  } else if (auto* z = obj.getComponentInParent<AI_For_Zombie>(); z && !z->Is_zombie_kill) {
    // Zombies breathe the gas too (sensed through their body or its hazard sensor).
    z->ApplyDemange(damage);
    damageTime = now + delay;
  }
}
