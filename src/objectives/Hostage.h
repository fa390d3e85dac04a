#pragma once
// The hostage: kneels with its hands tied until its guards are dead, then runs to the safe point
// and waits there. A shot that strikes it kills it, and the mission is lost 2 s later. Reaching
// the safe point does not complete the mission; the kill target still does.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "player/WeaponHitReceiver.h"

namespace eng {
class Animator;
class NavMeshAgent;
}  // namespace eng
class GP_manager;

class Hostage : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(Hostage, eng::Component)

 public:
  eng::Ref<eng::NavMeshAgent> agent;
  eng::Ref<eng::Animator> anim;
  // Pending command: "default" (nothing), "Fredom" (run to the safe point), "ReachToTargetPosition".
  std::string behavior = "default";
  eng::Ref<eng::Object> Target, Player;
  float playerDistance = 0, TargetDistance = 0;
  int RescueAfterKillEnemies = 2;
  int KillEnemies = 0;
  bool isDead = false;
  eng::Ref<GP_manager> Ob_GPmanaer;
  // Its guards: each one's death counts toward the rescue (their damage component is pointed at
  // this hostage at start, so content need not repeat the link on every guard).
  std::vector<eng::Ref<eng::Object>> guards;
  eng::Ref<eng::Object> bonds;
  // Placed from a template, a hostage finds its safe point and its guards by name in the mission
  // content when the links above are empty: the object named safePointName, and the children of
  // the object named guardsName.
  std::string safePointName = "SafePoint", guardsName = "Guards";

  float arriveDistance = 1.0f;
  float gameOverDelay = 2.0f;
  float removeDelay = 10.0f;
  float crossFadeSeconds = 0.2f;

  static void describe(eng::ClassBuilder<Hostage>& c);
  void start() override;
  void update() override;

  void Rescue_hostage();
  void takeHit(const WeaponHit&) override { Die(); }  // any hit that reaches the hostage kills it
  void Die();
  void CallGameOver();  // delayed from Die

  // "waiting", "running", "safe" or "dead".
  const std::string& state() const { return state_; }

 private:
  void play(const char* stateName);
  void setState(const char* s);
  std::string state_ = "waiting";
};
