/*
 * Passes damage received by this component on to the player. The player is looked up once in
 * awake(), and ApplyDamage() then relies on that reference.
 */
#include "player/LeanColliderDamage.h"

#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"

TORVANE_REGISTER_COMPONENT(LeanColliderDamage)

void LeanColliderDamage::describe(eng::ClassBuilder<LeanColliderDamage>& c) {
  c.field("FPSPlayerComponent", &LeanColliderDamage::FPSPlayerComponent,
          "the player; found when created if empty");
  c.op("ApplyDamage", &LeanColliderDamage::ApplyDamage);
}

void LeanColliderDamage::awake() {
  // A reference already set wins over both lookups: first through the main camera's control, then
  // among the parents.
  if (FPSPlayerComponent) return;
  if (eng::Camera* cam = eng::Camera::main())
    if (auto* control = cam->gameObject().getComponent<CameraControl>(); control && control->playerObj)
      FPSPlayerComponent = control->playerObj->getComponent<FPSPlayer>();
  // The leaning collider sits below the player's body: that is the player too.
  if (!FPSPlayerComponent) FPSPlayerComponent = gameObject().getComponentInParent<FPSPlayer>(true);
}

void LeanColliderDamage::ApplyDamage(float damage) {
  // With no player found, the damage is dropped.
  if (FPSPlayer* p = FPSPlayerComponent.get()) p->ApplyDamage(damage, nullptr, false);
}
