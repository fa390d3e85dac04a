/*
 * Compares heights with a single kill height, taken from the scene's fixed colliders on the first
 * physics step. The player is tested at each step, characters with a navmesh agent once per
 * enemyInterval. While the player stands on the ground, fixedUpdate keeps a short history of
 * positions, from which putBack picks a place to return to. Fallen characters are destroyed, and
 * if one was a living enemy the mission total is lowered before the mission controllers check for
 * completion.
 */
#include "enemies/OutOfWorldGuard.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "enemies/AI.h"
#include "enemies/AI_For_Zombie.h"
#include "mission/GP_manager.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/FPSRigidBodyWalker.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(OutOfWorldGuard)

namespace {
std::string where(const eng::Vec3& p) {
  auto m = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return "(" + m(p.x) + ", " + m(p.y) + ", " + m(p.z) + ")";
}
std::string missionName() { return "mission " + std::to_string(PlayerPref::MissionNo); }
}  // namespace

void OutOfWorldGuard::describe(eng::ClassBuilder<OutOfWorldGuard>& c) {
  c.field("margin", &OutOfWorldGuard::margin, "how far below the lowest collider a body counts as out of the level")
      .unit("m")
      .range(0.5, 1000);
  c.field("enemyInterval", &OutOfWorldGuard::enemyInterval, "time between looks for characters out of the level")
      .unit("s")
      .range(0.05, 60);
  c.field("groundAge", &OutOfWorldGuard::groundAge, "without a navmesh, how long ago the ground the player is put back on was stood on")
      .unit("s")
      .range(0, 10);
  c.field("searchRadius", &OutOfWorldGuard::searchRadius, "reach of the navmesh search round the last ground")
      .unit("m")
      .range(0.5, 100);
}

void OutOfWorldGuard::awake() {
  walker_ = getComponent<FPSRigidBodyWalker>();
  // Gives a player who falls before ever being grounded a place to return to.
  lastGround_ = olderGround_ = pendingGround_ = transform().position();
}

float OutOfWorldGuard::lowestCollider() {
  float low = std::numeric_limits<float>::infinity();
  for (eng::Collider* c : eng::World::instance().findObjectsOfType<eng::Collider>()) {
    if (!c->enabled()) continue;
    // A moving body may itself be on its way down; only what stays put marks the level.
    if (eng::Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic()) continue;
    eng::Collider::Bounds b = c->bounds();
    // Bounds with no extent on any axis give no surface to land on, yet could drag the lowest
    // point down to wherever they sit.
    if (b.size.x <= 0 && b.size.y <= 0 && b.size.z <= 0) continue;
    low = std::min(low, b.min().y);
  }
  return low;
}

float OutOfWorldGuard::killHeight() {
  if (!measured_) {
    measured_ = true;
    float low = lowestCollider();
    // With the lowest collider at -4 and a margin of 10 the limit is -14. Without colliders the
    // marker is +infinity, which would put every body below the limit, so it is turned to
    // -infinity, which no height is below.
    killHeight_ = std::isinf(low) ? -std::numeric_limits<float>::infinity() : low - margin;
  }
  return killHeight_;
}

void OutOfWorldGuard::fixedUpdate() {
  const float below = killHeight();
  const float now = eng::Time::time();
  if (FPSRigidBodyWalker* w = walker_.get()) {
    const eng::Vec3 pos = transform().position();
    if (w->grounded && !w->climbing && !w->swimming) {
      lastGround_ = pos;
      // Each shift makes the pending spot the older one and stores the current spot as pending.
      // With groundAge 0.5 and shifts at 1.0, 1.5 and 2.0 s, the last one makes the position of
      // 1.5 s the older ground, so it is already half a second old when it comes into use.
      if (now - pendingSince_ >= groundAge) {
        olderGround_ = pendingGround_;
        pendingGround_ = pos;
        pendingSince_ = now;
      }
    }
    if (pos.y < below) putBack(pos);
  }
  if (now >= nextEnemyCheck_) {
    nextEnemyCheck_ = now + enemyInterval;
    removeFallenCharacters(below);
  }
}

void OutOfWorldGuard::putBack(eng::Vec3 from) {
  // Dereferenced unchecked: the caller must have found walker_ set.
  FPSRigidBodyWalker& w = *walker_.get();
  eng::Vec3 to = olderGround_;
  // A navmesh point near the latest ground wins over olderGround_. It is raised by half the
  // capsule plus 5 cm, so a 2 m capsule is placed 1.05 m above the mesh.
  if (auto onMesh = eng::NavMesh::samplePosition(lastGround_, searchRadius))
    to = *onMesh + eng::Vec3{0, w.capsuleHeight() * 0.5f + 0.05f, 0};
  transform().setPosition(to);
  // Otherwise the speed gathered in the fall would carry on from the new place.
  if (auto* rb = getComponent<eng::Rigidbody>()) rb->setVelocity({0, 0, 0});
  // The drop ends here: the next landing measures its fall from this height.
  w.falling = false;
  w.fallStartLevel = to.y;
  // The history restarts here, so another fall before landing does not lead back to the old edge.
  lastGround_ = olderGround_ = pendingGround_ = to;
  pendingSince_ = eng::Time::time();
  eng::Log::warning("player fell out of " + missionName() + " at " + where(from) + "; put back at " +
                    where(to));
}

void OutOfWorldGuard::removeFallenCharacters(float below) {
  if (std::isinf(below)) return;
  std::vector<eng::Object*> fallen;
  // The guard's own object is left out, since putBack deals with the player. The fallen are
  // gathered first and destroyed after the walk over the agents.
  for (eng::NavMeshAgent* a : eng::World::instance().findObjectsOfType<eng::NavMeshAgent>())
    if (&a->gameObject() != &gameObject() && a->transform().position().y < below) fallen.push_back(&a->gameObject());
  for (eng::Object* o : fallen) removeFallen(*o);
}

void OutOfWorldGuard::removeFallen(eng::Object& character) {
  // Stays false for an object with neither AI component, and for one already dead; those go
  // without touching the mission total.
  bool livingEnemy = false;
  if (AI* ai = character.getComponent<AI>())
    livingEnemy = ai->factionNum != 1 && character.name() != "Deadbody" && character.name() != "deadbody";
  else if (AI_For_Zombie* z = character.getComponent<AI_For_Zombie>())
    livingEnemy = !z->Is_zombie_kill;
  eng::Log::warning(character.name() + " fell out of " + missionName() + " at " +
                    where(character.transform().position()) + "; removed");
  eng::World::instance().destroy(&character);
  if (!livingEnemy) return;
  // It can no longer be killed: the mission asks for one enemy fewer.
  if (PlayerPref::TotalEnemy > 0) PlayerPref::TotalEnemy -= 1;
  // The lower total may already be met, and this removal is not a kill that could prompt the
  // check.
  for (GP_manager* gp : eng::World::instance().findObjectsOfType<GP_manager>()) gp->CheckMissionCompleteCondition();
}
