/*
 * Exposes the shared bake fields plus bakeOnLoad on the scene component and attaches the bake box
 * check.
 */
#include "platform/nav/NavMeshSettings.h"

namespace eng {
namespace {

void checkSettings(const NavMeshSettings& s, std::vector<std::pair<std::string, std::string>>& problems) {
  // NavWorld::bake runs the same check and refuses the bake on a problem.
  s.checkBounds(problems);
}

}  // namespace

void NavMeshSettings::describe(ClassBuilder<NavMeshSettings>& c) {
  NavMeshBuildSettings::describeFields(c);
  c.field("bakeOnLoad", &NavMeshSettings::bakeOnLoad, "bake when the scene has loaded");
  c.check(&checkSettings);
}

TORVANE_REGISTER_COMPONENT(NavMeshSettings)

}  // namespace eng
