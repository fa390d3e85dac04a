/*
 * Builds the route once, in awake, from the object's direct children, and lets callers turn a
 * zero-based index into a waypoint and back.
 */
#include "enemies/WaypointGroup.h"

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

TORVANE_REGISTER_COMPONENT(WaypointGroup)

void WaypointGroup::describe(eng::ClassBuilder<WaypointGroup>& c) {
  c.field("drawWaypoints", &WaypointGroup::drawWaypoints, "the debug view draws the route");
}

void WaypointGroup::awake() {
  myTransform = &gameObject();
  // Any entries already there are dropped, so the children present at this moment alone define the
  // route.
  wayPoints.clear();
  for (eng::Transform* ch : transform().children()) wayPoints.emplace_back(&ch->gameObject());
}

eng::Object* WaypointGroup::waypointAt(int index) const {
  if (index < 0 || index >= static_cast<int>(wayPoints.size())) return nullptr;
  return wayPoints[static_cast<size_t>(index)].get();
}

int WaypointGroup::indexOf(const eng::Object* waypoint) const {
  for (size_t i = 0; i < wayPoints.size(); ++i)
    if (wayPoints[i].get() == waypoint) return static_cast<int>(i);
  return -1;
}
