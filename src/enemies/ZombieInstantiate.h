#pragma once
// A zombie spawner: every `timeinstantiate` seconds (the first after 0.1 s) it places a zombie drawn
// from its templates at its next spawn point in turn, sent after `Target`. With no point or no
// template it does nothing; `maxAlive` > 0 caps the zombies of this spawner alive at once.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"

class ZombieInstantiate : public eng::Component {
  TORVANE_COMPONENT(ZombieInstantiate, eng::Component)

 public:
  std::vector<eng::Ref<eng::Object>> Point;
  std::vector<eng::TemplateRef> Zombie;
  eng::Ref<eng::Object> Target;
  float timeinstantiate = 3.0f;
  int temp = 0;                              // current spawn point
  int maxAlive = 0;

  static void describe(eng::ClassBuilder<ZombieInstantiate>& c);
  void awake() override;
  void inszombie();

  int spawned() const { return spawned_; }

 private:
  std::vector<eng::Ref<eng::Object>> alive_;
  int spawned_ = 0;
};
