/*
 * Builds a fixed set of inactive copies for each registry entry and lends them out in a ring.
 * start() looks up the player's capsule and then calls createCopies(), which fills each entry's
 * list. SpawnPooledObj() advances the entry's nextActive cursor, and RecyclePooledObj() switches a
 * copy off without touching that cursor. Copies stay in their list while in use, so a spawn can
 * return one that is still active.
 */
#include "player/PelObjectPool.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

TORVANE_REGISTER_COMPONENT(PelObjectPool)

void PelObjectPool::describe(eng::ClassBuilder<PelObjectPool>& c) {
  c.field("objRegistry", &PelObjectPool::objRegistry, "pool entries; entry 0 is the sound emitter");
}

void PelObjectPool::awake() {
  // Set before start() makes the copies, so a spawn between the two finds the pool but gets
  // nullptr, because its entry is still empty.
  instance = this;
}

void PelObjectPool::start() {
  // The capsule must be found before createCopies(), which reads it once. Without a player the
  // copies are made with no collision exceptions.
  if (eng::Object* player = eng::World::instance().find("FPS Player"))
    FPSWalkerCapsule = player->getComponent<eng::CapsuleCollider>();
  createCopies();
}

void PelObjectPool::createCopies() {
  // A second call must not rebuild the lists, since that would drop the references to copies
  // already in use.
  if (created_) return;
  created_ = true;
  eng::CapsuleCollider* capsule = FPSWalkerCapsule.get();
  eng::Vec3 pos = transform().position();
  eng::Quat rot = transform().rotation();
  for (MultiDimensionalPool& entry : objRegistry) {
    entry.pooledObjs.clear();
    entry.nextActive = 0;
    // An entry without a template keeps its place with an empty list, so the indexes of later
    // entries do not shift.
    if (!entry.templateObject) continue;
    // A negative poolSize would turn into a huge size_t, so it is clamped to 0 first.
    entry.pooledObjs.reserve(static_cast<size_t>(std::max(0, entry.poolSize)));
    for (int i = 0; i < entry.poolSize; ++i) {
      eng::Object* copy = eng::World::instance().instantiate(entry.templateObject, pos, rot, &transform());
      // A failed copy ends this entry early. Spawning wraps on the real list size, not on
      // poolSize, so a shorter list still works.
      if (!copy) break;
      if (entry.ignorePlayerCollision && capsule) {
        for (eng::Collider* col : copy->getComponentsInChildren<eng::Collider>(true))
          eng::Physics::ignoreCollision(*col, *capsule, true);
      }
      copy->setActive(false);
      entry.pooledObjs.emplace_back(copy);
    }
  }
}

eng::Object* PelObjectPool::SpawnPooledObj(int objRegIndex, const eng::Vec3& spawnPosition,
                                           const eng::Quat& spawnRotation) {
  if (objRegIndex < 0 || objRegIndex >= static_cast<int>(objRegistry.size())) {
    eng::Log::error("PelObjectPool.SpawnPooledObj: no pool entry " + std::to_string(objRegIndex));
    return nullptr;
  }
  MultiDimensionalPool& entry = objRegistry[objRegIndex];
  if (entry.pooledObjs.empty()) {
    eng::Log::error("PelObjectPool.SpawnPooledObj: pool entry " + std::to_string(objRegIndex) +
                    " has no copies");
    return nullptr;
  }
  if (entry.nextActive < 0 || entry.nextActive >= static_cast<int>(entry.pooledObjs.size()))
    entry.nextActive = 0;
  eng::Object* obj = entry.pooledObjs[entry.nextActive].get();
  // With 3 copies and nextActive 2, copy 2 is handed out and the cursor becomes (2 + 1) % 3 = 0.
  // It moves before the null check, so a destroyed copy costs one failed call per round instead of
  // blocking the entry.
  entry.nextActive = (entry.nextActive + 1) % static_cast<int>(entry.pooledObjs.size());
  if (!obj) {
    // A copy destroyed by its user cannot be handed out again.
    eng::Log::warning("PelObjectPool.SpawnPooledObj: a copy of pool entry " + std::to_string(objRegIndex) +
                      " was destroyed");
    return nullptr;
  }
  obj->setActive(true);
  obj->transform().setPositionAndRotation(spawnPosition, spawnRotation);
  return obj;
}

// Any non-null object is returned on every path, so the result does not tell whether it was
// recycled.
eng::Object* PelObjectPool::RecyclePooledObj(int objRegIndex, eng::Object* obj) {
  if (!obj) return nullptr;
  if (objRegIndex < 0 || objRegIndex >= static_cast<int>(objRegistry.size())) {
    eng::Log::error("PelObjectPool.RecyclePooledObj: no pool entry " + std::to_string(objRegIndex));
    return obj;
  }
  auto& copies = objRegistry[objRegIndex].pooledObjs;
  bool ours = std::any_of(copies.begin(), copies.end(),
                          [obj](const eng::Ref<eng::Object>& r) { return r.get() == obj; });
  if (!ours) {
    eng::Log::error("PelObjectPool.RecyclePooledObj: " + obj->name() + " is not a copy of pool entry " +
                    std::to_string(objRegIndex));
    return obj;
  }
  obj->transform().setParent(&transform(), true);
  obj->setActive(false);
  return obj;
}
