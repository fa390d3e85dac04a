#pragma once
// An ordered patrol route: the group object's direct children, in their order.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class WaypointGroup : public eng::Component {
  TORVANE_COMPONENT(WaypointGroup, eng::Component)

 public:
  bool drawWaypoints = true;
  std::vector<eng::Ref<eng::Object>> wayPoints;
  eng::Ref<eng::Object> myTransform;

  static void describe(eng::ClassBuilder<WaypointGroup>& c);
  void awake() override;

  // The waypoint at a zero-based index, or nullptr when there is none.
  eng::Object* waypointAt(int index) const;
  // Zero-based index of a waypoint of this route, or -1.
  int indexOf(const eng::Object* waypoint) const;
};
