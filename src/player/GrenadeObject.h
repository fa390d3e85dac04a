#pragma once
// On every pooled grenade: the fuse. When taken from the pool it notes the time and sets its mass
// (lighter in missions 4 and 5); once `fuseTimeAmt` seconds have passed its explosive detonates.
// Without an ExplosiveObject on the grenade the blast effect and sound play here and the grenade
// goes back to the pool.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class GrenadeObject : public eng::Component {
  TORVANE_COMPONENT(GrenadeObject, eng::Component)

 public:
  float fuseTimeAmt = 2.5f;
  float startTime = 0;
  eng::Ref<eng::Component> ExplosiveObjectComponent;
  float lightMass = 0.3f, normalMass = 0.6f;
  int objectPoolIndex = 1;
  bool detonated = false;

  static void describe(eng::ClassBuilder<GrenadeObject>& c);
  void onEnable() override;
  void update() override;
};
