#pragma once
// A small level for the enemy tests: an engine with physics, navigation and animation, a baked
// floor, the player on "FPS Player", optionally the mission controller on "GP_Manager", and the real
// enemy templates from content/.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class FPSPlayer;
class GP_manager;

namespace enemytest {

struct World {
  explicit World(bool withController = true);
  ~World();
  eng::Object* spawn(const char* templateRef, eng::Vec3 pos = {0, 0, 0});
  // Frames of 1/50 s (one fixed step each).
  void run(float seconds);
  void frame() { run(0.02f); }
  int storedInt(const std::string& key) const;

  std::unique_ptr<eng::Engine> engine;
  eng::Object* playerObj = nullptr;
  FPSPlayer* player = nullptr;
  GP_manager* controller = nullptr;
};

}  // namespace enemytest
