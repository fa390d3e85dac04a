#pragma once
// The boss's laugh: 4 s after it appears the evil laugh sounds; when the target comes within 6 m
// the boss attacks with a shout, the view is punched a second later and the encounter's zombies
// are cleared 10 s after the attack.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace eng {
class Animator;
class AudioSource;
}  // namespace eng

class EvilLaughing3level : public eng::Component {
  TORVANE_COMPONENT(EvilLaughing3level, eng::Component)

 public:
  eng::Ref<eng::AudioSource> asEvilLaughing, asIWillKillYou, asAttack;
  std::string behavior = "SeeTarget";
  float TargetDistance = 0;
  eng::Ref<eng::Object> Target;
  eng::Ref<eng::Object> AllZombie;
  float attackDistance = 6.0f;
  float punchDegrees = 100.0f;
  float punchSeconds = 1.5f;

  static void describe(eng::ClassBuilder<EvilLaughing3level>& c);
  void awake() override;
  void update() override;
  void playLaugh();
  void Shakecamera();
  void removeZombies();
  void KillAllZombie();

 private:
  eng::Ref<eng::Animator> anim_;
};
