#include "player/HealthPickup.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/host/MiniMapMarker.h"
#include "player/FPSPlayer.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(HealthPickup)

void HealthPickup::describe(eng::ClassBuilder<HealthPickup>& c) {
  c.field("healthToAdd", &HealthPickup::healthToAdd, "health restored").unit("hit points").range(0, 1000);
  c.field("removeOnUse", &HealthPickup::removeOnUse, "disappears when collected");
  c.field("pickupSound", &HealthPickup::pickupSound, "clip played when collected");
  c.field("healthPickupReticle", &HealthPickup::healthPickupReticle, "reticle picture over it");
  c.field("MMIcon", &HealthPickup::MMIcon, "the kit's mini-map mark");
  c.field("removeDelay", &HealthPickup::removeDelay, "delay from collection to removal").unit("s");
  c.op("PickUpItem", &HealthPickup::PickUpItem);
}

bool HealthPickup::isFull(const FPSPlayer& p) {
  // Healing never lifts hit points above the read-out's full scale, so that is full health too:
  // a kit taken there would be used up for nothing.
  return p.hitPoints >= std::min(p.maximumHitPoints, p.hitPointsClamp);
}

void HealthPickup::awake() {
  FPSPlayerComponent = player();
  ignorePlayer(gameObject());
}

void HealthPickup::PickUpItem(eng::Value user) {
  FPSPlayer* p = nullptr;
  if (eng::Object* o = user.toObject()) p = o->getComponent<FPSPlayer>();
  if (!p) p = FPSPlayerComponent ? FPSPlayerComponent.get() : player();
  if (p) collect(*p);
}

void HealthPickup::collect(FPSPlayer& p) {
  // Used up and waiting for its removal: the look ray may still rest on it for a frame or two.
  if (used_) return;
  if (isFull(p)) return;
  p.HealPlayer(healthToAdd, false);
  if (PlayerPref::IsSoundOn) playSound(pickupSound, transform().position());
  if (PlayerPref::is_apply_chang)
    if (eng::MiniMapMarker* m = MMIcon.get()) {
      m->hide();
      m->remove();
    }
  if (!removeOnUse) return;  // an endless source keeps its object
  used_ = true;
  gameObject().setTag("Untagged");
  if (PlayerPref::is_apply_chang) {
    reportTaken(gameObject());
    freePooledObjects(gameObject());
    eng::World::instance().destroy(&gameObject(), removeDelay);
  } else {
    remove(gameObject());
  }
}

std::string HealthPickup::usePrompt() const {
  FPSPlayer* p = FPSPlayerComponent ? FPSPlayerComponent.get() : player();
  if (p && isFull(*p)) return "Health full";
  return "First aid";
}
