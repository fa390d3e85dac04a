#pragma once
// A first-aid kit: heals the player who looks at it within reach, unless at full health (then it
// stays, silent). An endless source (removeOnUse off) keeps its object; only its mini-map mark goes.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Value.h"
#include "player/PickupItem.h"

namespace eng {
class MiniMapMarker;
}
class FPSPlayer;

class HealthPickup : public eng::Component, public PickupItem {
  TORVANE_COMPONENT(HealthPickup, eng::Component)

 public:
  float healthToAdd = 25.0f;
  bool removeOnUse = true;
  std::string pickupSound = "pickup";
  std::string healthPickupReticle = "health";
  eng::Ref<eng::MiniMapMarker> MMIcon;
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  float removeDelay = 1.0f;

  static void describe(eng::ClassBuilder<HealthPickup>& c);
  void awake() override;
  void PickUpItem(eng::Value user);
  void collect(FPSPlayer& player);
  static bool isFull(const FPSPlayer& p);

  std::string usePrompt() const override;
  std::string reticlePicture() const override { return healthPickupReticle; }

 private:
  bool used_ = false;
};
