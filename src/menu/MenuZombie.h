#pragma once
// A zombie of the menu's background: shambles from point to point of a closed route at walking
// pace, turning slowly toward the next point, while its animator plays its walk. Decoration only:
// no navigation, no damage, no sound of its own.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class MenuZombie : public eng::Component {
  TORVANE_COMPONENT(MenuZombie, eng::Component)

 public:
  std::vector<eng::Vec3> route;
  float speed = 0.6f;
  float turnSpeed = 60;
  float arriveDistance = 0.4f;

  static void describe(eng::ClassBuilder<MenuZombie>& c);
  void update() override;

 private:
  size_t next_ = 0;
};
