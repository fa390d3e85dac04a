#pragma once
// The wrecked car full of zombies: it drives over the navmesh to the crash point `P1` with its
// engine roaring, crashes there and rolls on to `P2`; a while after it stops its riders go, the car
// becomes an obstacle for other walkers and its fire shows.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace eng {
class AudioSource;
class NavMeshAgent;
}  // namespace eng

class CarMovement : public eng::Component {
  TORVANE_COMPONENT(CarMovement, eng::Component)

 public:
  eng::Ref<eng::Object> P1, P2;
  eng::Ref<eng::NavMeshAgent> agr;
  eng::Ref<eng::Object> Fire;
  std::vector<eng::Ref<eng::Object>> Zombie;
  eng::Ref<eng::AudioSource> sound_CarCrash, sound_engine, sound_Monster;
  float TargetDistance = 0;
  std::string behavior = "default";
  bool IsReachAtTarget = false;
  float crashReach = 0.5f;
  float stopReach = 1.0f;
  float ridersLeaveDelay = 2.0f;

  static void describe(eng::ClassBuilder<CarMovement>& c);
  void awake() override;
  void start() override;
  void update() override;
  void Delaysound();
  void attacktoplayer();
};
