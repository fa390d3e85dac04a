/*
 * Drives the navigation world from engine callbacks: it steps the crowd after updates, bakes when
 * a scene has loaded and empties the world when one unloads.
 */
#include "platform/nav/NavModule.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavWorld.h"

namespace eng {

NavModule::NavModule() : world_(std::make_unique<nav_detail::NavWorld>()) {}
// Defined here because unique_ptr needs the complete NavWorld to delete it.
NavModule::~NavModule() = default;

void NavModule::afterUpdate() {
  world_->update(Time::deltaTime());
}

void NavModule::sceneLoaded(int) {
  NavMeshSettings* s = World::instance().findObjectOfType<NavMeshSettings>(true);
  if (s && s->bakeOnLoad && !NavMesh::bake(*s)) Log::warning("nav: the scene's navmesh could not be baked");
}

void NavModule::sceneUnloading() {
  // Drops the mesh and crowd but keeps the focus and the lists of enabled agents and obstacles.
  world_->clear();
  world_->clearFocus();  // the next scene's game sets its own
}

void installNavModule(Engine& engine) {
  (void)NavMeshAgent::staticClass();
  (void)NavMeshObstacle::staticClass();
  (void)NavMeshSettings::staticClass();
  // A second module would construct another NavWorld, which replaces the current one.
  if (!engine.module<NavModule>()) engine.addModule(std::make_unique<NavModule>(), 10);
}

}  // namespace eng
