#pragma once
// The dog scene of the intro: a dog eats, then barks, runs at the camera, bites and is gone, and
// tells the intro camera that its scene has ended.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace eng {
class AudioSource;
class NavMeshAgent;
}  // namespace eng

class DogEating : public eng::Component {
  TORVANE_COMPONENT(DogEating, eng::Component)

 public:
  eng::Ref<eng::AudioSource> Dog_eatingSound, Dog_Barking, Dog_Bite;
  float timestop = 1.0f;
  eng::Ref<eng::NavMeshAgent> agr;
  eng::Ref<eng::Object> Target;
  eng::Ref<eng::Object> OtherDog;
  eng::Ref<eng::Object> FlyingCAmera;

  static void describe(eng::ClassBuilder<DogEating>& c);
  void awake() override;
  void stopsound();
  void Attackoncamera();
  void dogbite();
  void finalstep();
};
