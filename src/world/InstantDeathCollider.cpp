#include "world/InstantDeathCollider.h"

#include "enemies/AI_For_Zombie.h"
#include "enemies/CharacterDamage.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/FPSPlayer.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(InstantDeathCollider)

void InstantDeathCollider::awake() {
  if (getComponent<eng::Collider>()) return;
  gameObject().addComponent<eng::BoxCollider>()->setIsTrigger(true);
}

void InstantDeathCollider::onTriggerEnter(eng::Collider& other) { kill(other, true); }

// A player who is still alive inside (revived there, or armour put on in the fall) dies all the same.
void InstantDeathCollider::onTriggerStay(eng::Collider& other) {
  if (other.gameObject().compareTag("Player")) kill(other, false);
}

void InstantDeathCollider::kill(eng::Collider& other, bool entering) {
  eng::Object& obj = other.gameObject();
  if (obj.compareTag("Player")) {
    FPSPlayer* p = obj.getComponent<FPSPlayer>();
    if (!p) p = obj.getComponentInParent<FPSPlayer>();
    if (!p || p->isDead()) return;
    // No armour saves a fall: the hit goes past it and the armour stays as it was.
    const bool worn = PlayerPref::IsPickArmor;
    PlayerPref::IsPickArmor = false;
    p->ApplyDamage(p->maximumHitPoints + 1.0f, nullptr, false);
    PlayerPref::IsPickArmor = worn;
    return;
  }
  if (!entering) return;
  if (auto* cd = obj.getComponentInParent<CharacterDamage>()) {
    if (cd->hitPoints > 0)
      cd->ApplyDamage(cd->hitPoints + 1.0f, eng::Vec3(0), transform().position(), nullptr, false, false, nullptr, 0);
    return;
  }
  if (auto* z = obj.getComponentInParent<AI_For_Zombie>()) {
    if (!z->Is_zombie_kill) z->ApplyDemange(z->Zombie_power + 1.0f);
    return;
  }
  if (other.attachedRigidbody()) obj.setActive(false);
}
