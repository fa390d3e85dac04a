#pragma once
// A volume that hurts what stays inside it (a gas cloud): on every physics step, for every body in
// its trigger, at most one hit of `damage` per `delay` seconds for the whole zone, to the player or
// to a character or zombie, whichever is processed first once the timer has run out.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class FPSPlayer;

class DamageZone : public eng::Component {
  TORVANE_COMPONENT(DamageZone, eng::Component)

 public:
  float damage = 1.0f;
  float delay = 1.75f;
  float damageTime = 0;    // game time of the earliest next hit
  eng::Ref<FPSPlayer> FPSPlayerComponent;

  static void describe(eng::ClassBuilder<DamageZone>& c);
  void awake() override;
  void onTriggerStay(eng::Collider& other) override;
};
