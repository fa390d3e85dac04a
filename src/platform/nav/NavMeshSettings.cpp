#include "platform/nav/NavMeshSettings.h"

namespace eng {

void NavMeshSettings::describe(ClassBuilder<NavMeshSettings>& c) {
  NavMeshBuildSettings::describeFields(c);
  c.field("bakeOnLoad", &NavMeshSettings::bakeOnLoad, "bake when the scene has loaded");
}

TORVANE_REGISTER_COMPONENT(NavMeshSettings)

}  // namespace eng
