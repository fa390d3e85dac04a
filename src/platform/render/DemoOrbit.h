#pragma once
// Development aid for the demo scene: moves the object along a closed smooth (Catmull-Rom) loop
// through `points` in `loopSeconds` of game time, looking at `lookAt`.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace eng {

class DemoOrbit : public Component {
  TORVANE_COMPONENT(DemoOrbit, eng::Component)

 public:
  std::vector<Vec3> points;
  Vec3 lookAt{0};
  float loopSeconds = 30;

  static void describe(ClassBuilder<DemoOrbit>& c);
  void update() override;
  // Point on the closed loop at fraction u (0..1).
  Vec3 pointAt(float u) const;

 private:
  float t_ = 0;
};

}  // namespace eng
