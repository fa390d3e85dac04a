#pragma once
// How a bomber moves: it walks after its target over the navmesh while the target is within
// `chaseDistance` and walks back to where it started when the target gets away. It stops for good
// once its bomb has gone off.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace eng {
class NavMeshAgent;
}
class Suicide;

class BomberWalk : public eng::Component {
  TORVANE_COMPONENT(BomberWalk, eng::Component)

 public:
  eng::Ref<eng::Object> Target;
  float chaseDistance = 18.0f;
  float repathSeconds = 0.5f;

  static void describe(eng::ClassBuilder<BomberWalk>& c);
  void awake() override;
  void update() override;

 private:
  eng::Ref<eng::NavMeshAgent> agent_;
  eng::Ref<Suicide> bomber_;
  eng::Vec3 home_{0};
  float nextPath_ = 0;
};
