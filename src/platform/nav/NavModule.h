#pragma once
// The engine module for navigation: owns the navmesh and the crowd, moves agents after the
// frame's updates by the frame's game time, and bakes on scene load when the scene asks for it.
#include <memory>

#include "platform/core/Engine.h"

namespace eng {

namespace nav_detail {
class NavWorld;
}

class NavModule : public Module {
 public:
  NavModule();
  ~NavModule() override;
  const char* name() const override { return "nav"; }
  void afterUpdate() override;
  void sceneLoaded(int index) override;
  void sceneUnloading() override;

 private:
  std::unique_ptr<nav_detail::NavWorld> world_;
};

// Adds the navigation module (after the physics module) and keeps its component classes linked.
void installNavModule(Engine& engine);

}  // namespace eng
