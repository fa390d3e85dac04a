#pragma once
// The engine module that owns the physics world: steps it by each fixed step of game time and
// delivers contact events afterwards.
#include <memory>

#include "platform/core/Engine.h"

namespace eng {

namespace physics_detail {
class PhysicsWorld;
}

class PhysicsModule : public Module {
 public:
  PhysicsModule();
  ~PhysicsModule() override;
  const char* name() const override { return "physics"; }
  void fixedStep(float dt) override;

 private:
  std::unique_ptr<physics_detail::PhysicsWorld> world_;
};

// Adds the physics module to the engine (call once, before content is built) and keeps every
// physics component class linked in.
void installPhysicsModule(Engine& engine);

}  // namespace eng
