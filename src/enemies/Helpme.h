#pragma once
// The character calling for help: during the intro it talks (its voices after 0.5 s and 9 s), at
// 11 s — or at once when the intro is skipped — it runs at its target, attacks when within 6 m,
// and is gone 30 s after it appeared.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace eng {
class Animator;
class AudioSource;
class NavMeshAgent;
}  // namespace eng

class Helpme : public eng::Component {
  TORVANE_COMPONENT(Helpme, eng::Component)

 public:
  eng::Ref<eng::Object> Target;
  eng::Ref<eng::NavMeshAgent> agr;
  eng::Ref<eng::AudioSource> asFlycamera, asPleaseHelpme;
  float TargetDistance = 0;
  std::string behavior = "SeeTarget";
  bool IsFirstPerson = false;
  eng::Ref<eng::Animator> anim;
  bool isSetTarget = false;
  float runDelay = 11.0f;
  float lifeSeconds = 30.0f;
  float attackDistance = 6.0f;

  static void describe(eng::ClassBuilder<Helpme>& c);
  void awake() override;
  void update() override;
  void onDestroy() override;

  void playFlycamera();
  void playPleaseHelpme();
  void Talkanimation();
  void Runanimation();
  void setDestination();

 private:
  bool ranReported_ = false;
};
