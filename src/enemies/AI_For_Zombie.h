#pragma once
// The melee zombie: sets off over the navmesh toward where its target stood when it appeared,
// strikes the player once when it comes within reach and is removed shortly after; bullets and
// blasts wear its power down, a hit that leaves power above 0 plays the "hit" reaction (and the
// hurt cry, once per zombie), and the hit that takes it to 0 or below kills it: the kill is counted
// into the mission, one of two death animations plays and the body is removed a few seconds later.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "player/WeaponHitReceiver.h"

namespace eng {
class Animator;
class NavMeshAgent;
}  // namespace eng
class FPSPlayer;

class AI_For_Zombie : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(AI_For_Zombie, eng::Component)

 public:
  eng::Ref<eng::Object> Target;
  eng::Ref<eng::NavMeshAgent> nav;     // own agent, taken when created
  eng::Ref<eng::Animator> anim;        // own animator, taken when created
  float Zombie_power = 100.0f;
  bool Is_zombie_kill = false;         // died; later damage is ignored
  eng::Ref<FPSPlayer> fpsplayer;       // the player on "FPS Player", taken when created
  std::string acHurt;
  std::string acDeath;
  std::string behavior = "SeeTarget";
  float TargetDistance = 0;            // straight-line distance to the target, metres
  bool is_play_hurtsound = false;      // the hurt cry has played

  // ---- tuning ----
  float strikeDistance = 2.0f;
  float captionDistance = 8.0f;
  float strikeDamage = 10.0f;
  float removeAfterStrike = 1.0f;
  float removeAfterDeath = 3.0f;

  static void describe(eng::ClassBuilder<AI_For_Zombie>& c);

  void awake() override;
  void start() override;
  void update() override;

  void ApplyDemange(float demage);
  void Hit();

  void takeHit(const WeaponHit& h) override { ApplyDemange(h.damage); }

  bool hasDestination() const { return destinationSet_; }

 private:
  bool destinationSet_ = false;
};
