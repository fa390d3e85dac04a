#pragma once
// Scene content: how the scene's navmesh is baked. With bakeOnLoad the navigation module bakes
// as soon as the scene has loaded.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMeshBuildSettings.h"

namespace eng {

class NavMeshSettings : public Component, public NavMeshBuildSettings {
  TORVANE_COMPONENT(NavMeshSettings, eng::Component)
 public:
  bool bakeOnLoad = true;
  static void describe(ClassBuilder<NavMeshSettings>& c);
};

}  // namespace eng
