#pragma once
// The screaming zombie: it stands idle until its target comes within `screamDistance`, then
// screams, lunges at the camera and is gone `vanishDelay` later. The scare deals no damage.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace eng {
class AudioSource;
class NavMeshAgent;
class Animator;
}  // namespace eng

class AttackonCamera : public eng::Component {
  TORVANE_COMPONENT(AttackonCamera, eng::Component)

 public:
  eng::Ref<eng::Object> Target;
  eng::Ref<eng::Object> Zombie;  // the child "Zombie"
  eng::Ref<eng::NavMeshAgent> agr;
  eng::Ref<eng::AudioSource> sound_scream;
  float TargetDistance = 0;
  std::string behavior = "SeeTarget";
  float screamDistance = 4.5f;
  float vanishDelay = 2.0f;

  static void describe(eng::ClassBuilder<AttackonCamera>& c);
  void awake() override;
  void update() override;
  void attacktoplayer();

 private:
  eng::Ref<eng::Animator> anim_;
};
