#pragma once
// A stand-in enemy for scenes and tests that need kills without real enemies: Die() reports a kill
// the way the enemies' death code does (PlayerPref.KillEnemy raised first, then the controller's
// KillEnemy), and HeadShot() a head hit.
#include <string>

#include "platform/core/Component.h"

class EnemyStandIn : public eng::Component {
  TORVANE_COMPONENT(EnemyStandIn, eng::Component)

 public:
  static void describe(eng::ClassBuilder<EnemyStandIn>& c);

  void Die();
  void HeadShot();
  void HitZone(std::string shotType);
};
