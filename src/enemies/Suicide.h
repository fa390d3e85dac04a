#pragma once
// The suicide bomber (on the bomber layer 23). Within 30 m of its target it takes an alarmed posture;
// within 3 m, or when shot anywhere, it goes off and the mission is lost (the mission controller's
// time-out: the player takes the blast, game over a second later). A bomber does nothing once the
// mission has ended or its completion is on its way, nor in a scene without a mission controller
// (there it only switches itself off when it reaches the target).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "player/WeaponHitReceiver.h"

namespace eng {
class Animator;
}

class Suicide : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(Suicide, eng::Component)

 public:
  std::string behavior = "default";
  eng::Ref<eng::Object> Target;
  eng::Ref<eng::Animator> anim;     // own
  eng::Ref<eng::Component> exp_obj;
  bool is_suiciderNearbyShow = false;
  bool isDead = false;
  float playerDistance = 0;
  float alarmDistance = 30.0f;
  float detonateDistance = 3.0f;
  float alarmedLayerWeight = 0.3f;

  static void describe(eng::ClassBuilder<Suicide>& c);
  void awake() override;
  void update() override;

  void takeHit(const WeaponHit&) override { Attack(); }
  void Attack();
};
