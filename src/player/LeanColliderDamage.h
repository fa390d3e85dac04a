#pragma once
// On the player's leaning collider: an enemy shot that hits it hurts the player.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class FPSPlayer;

class LeanColliderDamage : public eng::Component {
  TORVANE_COMPONENT(LeanColliderDamage, eng::Component)

 public:
  eng::Ref<FPSPlayer> FPSPlayerComponent;

  static void describe(eng::ClassBuilder<LeanColliderDamage>& c);

  void awake() override;
  void ApplyDamage(float damage);
};
