/*
 * Builds and tears down the small level that the enemy tests run in. The constructor resets
 * process-wide state, installs the engine modules, bakes a floor and then adds the player and, if
 * asked, the mission controller. Tests spawn templates into it and advance it in fixed steps. The
 * engine's world is a single shared instance, so only one of these levels should exist at a time.
 */
#include "enemies/EnemyTestWorld.h"

#include <stdexcept>
#include <string>

#include "mission/GP_manager.h"
#include "platform/anim/AnimModule.h"
#include "platform/core/Content.h"
#include "platform/core/StateReset.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/store/ProfileStore.h"
#include "player/FPSPlayer.h"
#include "profile/PlayerPref.h"

namespace enemytest {

World::World(bool withController) {
  eng::resetProcessState();  // the profile store in memory, the game's values at their start
  engine = std::make_unique<eng::Engine>();
  eng::installPhysicsModule(*engine);
  eng::installNavModule(*engine);
  eng::installAnimModule(*engine);
  eng::Content::instance().setRoot(std::string(TORVANE_SOURCE_DIR) + "/content");
  eng::World& w = eng::World::instance();
  eng::Object* floor = w.createEmpty("Floor");
  // The floor is 1 m thick and centred at -0.5, which puts its top at y = 0, where characters are
  // spawned.
  floor->transform().setPosition({0, -0.5f, 0});
  floor->addComponent<eng::BoxCollider>()->setSize({60, 1, 60});
  eng::NavMeshBuildSettings settings;
  settings.agentRadius = 0.35f;
  // The bake has to follow the floor; walls added later need another bake to count.
  eng::NavMesh::bake(settings);
  playerObj = w.createEmpty("FPS Player");
  playerObj->setTag("Player");
  playerObj->setLayer(11);
  playerObj->transform().setPosition({0, 0, 20});
  playerObj->addComponent<eng::CapsuleCollider>();
  player = playerObj->addComponent<FPSPlayer>();
  if (withController) controller = w.createEmpty("GP_Manager")->addComponent<GP_manager>();
}

World::~World() {
  // The engine is destroyed before the state around it is reset.
  engine.reset();
  eng::resetProcessState();
}

eng::Object* World::spawn(const char* templateRef, eng::Vec3 pos) {
  eng::Object* o = eng::World::instance().instantiate(eng::Content::instance().loadTemplate(templateRef), pos,
                                                      eng::Quat(1, 0, 0, 0));
  // A template that does not build fails the test here (its errors are logged above), not later
  // as a crash on a missing object.
  if (!o) throw std::runtime_error(std::string("content: ") + templateRef + " does not build");
  return o;
}

void World::run(float seconds) {
  // Rounds to the nearest frame, so 0.5 s gives 25 frames, and even 0 s runs one.
  int n = std::max(1, static_cast<int>(seconds / 0.02f + 0.5f));
  for (int i = 0; i < n; ++i) engine->frame(0.02f);
}

int World::storedInt(const std::string& key) const {
  // A key that was never stored reads as 0.
  return eng::ProfileStore::getInt(key, 0);
}

}  // namespace enemytest
