/*
 * Works out each frame, from the counters of the gun in hand, whether a reload is due, and taps
 * the touch layer's Reload button for it; without a reloadable gun the step stays empty.
 */
#include "app/BotReload.h"

#include "platform/core/Object.h"
#include "platform/ui/TouchInput.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

namespace torvane {
namespace {
constexpr float kTapEverySeconds = 1.0f;  // a refused press is tried again this much later

const WeaponBehavior* gunInHand() {
  const eng::Object* gun = PlayerPref::CurrentGun.get();
  const WeaponBehavior* w = gun ? gun->getComponent<WeaponBehavior>() : nullptr;
  if (!w || w->unarmed || w->isMelee() || w->IsGarnade || !w->doReload) return nullptr;
  return w;
}
}  // namespace

BotReloadStep BotReload::frame(float now, bool targetInSight) {
  BotReloadStep step;
  const WeaponBehavior* w = gunInHand();
  if (!w) return step;
  const bool reloading = w->reloading();
  // Both cases need rounds in reserve, so a gun with none asks for nothing.
  const bool empty = w->bulletsLeft <= 0 && w->ammo > 0;
  const bool topUp = !targetInSight && w->bulletsLeft < w->bulletsPerClip && w->ammo > 0;
  step.reload = !reloading && (empty || topUp);
  step.holdSprint = reloading || empty;
  // After a tap at 10.0 s the next waits until 11.0 s, though step.reload can stay true between.
  if (step.reload && now >= nextTapAt_) {
    eng::TouchInput::tap("Reload");
    nextTapAt_ = now + kTapEverySeconds;
  }
  return step;
}

}  // namespace torvane
