/*
 * Lowers a need of the player, hunger or thirst, and restores health in one use. The need decides:
 * with none to lower, PickUpItem plays the refusal sound and keeps the item, even if health is
 * low.
 */
#include "player/ConsumablePickup.h"

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "player/FPSPlayer.h"

void ConsumablePickup::awake() {
  FPSPlayerComponent = player();
  if (FPSPlayer* p = FPSPlayerComponent.get()) playerObj = &p->gameObject();
  ignorePlayer(gameObject());
}

void ConsumablePickup::PickUpItem() {
  FPSPlayer* p = FPSPlayerComponent ? FPSPlayerComponent.get() : player();
  if (!p || !needUsed(*p) || needPoints(*p) <= 0) {
    playSound(fullSound, transform().position());
    return;
  }
  const float points = needPoints(*p);
  // Takes no more than is there: with 20 to remove, 30 points lose 20, while 15 points lose just
  // 15.
  changeNeed(*p, points - pointsToRemove() > 0 ? -static_cast<float>(pointsToRemove()) : -points);
  // Healing stops at the maximum: 90 of 100 with 25 to restore heals 10.
  const float h = p->hitPoints + healthToRestore >= p->maximumHitPoints ? p->maximumHitPoints - p->hitPoints
                                                                        : static_cast<float>(healthToRestore);
  p->HealPlayer(h, false);
  playSound(pickupSound, transform().position());
  if (removeOnUse) remove(gameObject());
}

std::string ConsumablePickup::usePrompt() const {
  FPSPlayer* p = FPSPlayerComponent ? FPSPlayerComponent.get() : player();
  // The wording hangs on the first letter of itemName: a d gives thirsty, anything else hungry.
  if (!p || !needUsed(*p) || needPoints(*p) <= 0)
    return std::string("Not ") + (itemName()[0] == 'd' ? "thirsty" : "hungry");
  return std::string("Use: ") + itemName();
}
