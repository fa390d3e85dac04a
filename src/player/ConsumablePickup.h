#pragma once
// What the drink and the food pick-ups share: each takes points off one need of the player
// (thirst, hunger), never below 0, and heals a little, never above full. While that need is off
// (the default) or already at 0 it only plays its full sound.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "player/PickupItem.h"

class FPSPlayer;

class ConsumablePickup : public eng::Component, public PickupItem {
 public:
  bool removeOnUse = true;
  std::string pickupSound = "pickup", fullSound = "empty_click";
  int healthToRestore = 5;
  eng::Ref<eng::Object> playerObj;
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  std::string reticle = "consumable";

  void awake() override;
  void PickUpItem();

  std::string usePrompt() const override;
  std::string reticlePicture() const override { return reticle; }

 protected:
  // The need this item serves: whether the player uses it, its points now, a change of them.
  virtual bool needUsed(const FPSPlayer& p) const = 0;
  virtual float needPoints(const FPSPlayer& p) const = 0;
  virtual void changeNeed(FPSPlayer& p, float amount) const = 0;
  virtual int pointsToRemove() const = 0;
  virtual const char* itemName() const = 0;
};
