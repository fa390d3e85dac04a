#pragma once
// A computer target (a server rack, a terminal) on the character layer. The first hit of the
// player's weapon destroys it: one extra task counts, the screen flickers and goes dark, fire and
// smoke start, and its mini-map mark goes. Later hits change nothing.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "player/WeaponHitReceiver.h"

namespace eng {
class MiniMapMarker;
}

class ComputerDestroy : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(ComputerDestroy, eng::Component)

 public:
  bool Firecomplete = false;
  eng::Ref<eng::Object> lcd;
  eng::Ref<eng::MiniMapMarker> MMIcon;
  eng::Ref<eng::Object> fireEffect;
  float flickerSeconds = 1.0f;

  static void describe(eng::ClassBuilder<ComputerDestroy>& c);
  void start() override;

  void takeHit(const WeaponHit&) override { FireAtComputer(); }
  void FireAtComputer();

 private:
  void setScreen(bool on);
  bool screenOn_ = true;
};
