/*
 * Creates characters from a template while a chain of checks in update lets it: not held, below
 * the alive cap, below the quota, delay passed. Spawn then tests the enemy budget in PlayerPref,
 * sets up the copy while it is inactive, wakes it and lists it in Npcs. A character leaves that
 * list through UnregisterSpawnedNPC, which also tells the WaveManager, or silently once its
 * reference is empty. A WaveManager steers the spawner by writing its public fields.
 */
#include "enemies/NPCSpawner.h"

#include <algorithm>

#include "enemies/AI.h"
#include "enemies/WaveManager.h"
#include "enemies/WaypointGroup.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(NPCSpawner)

void NPCSpawner::describe(eng::ClassBuilder<NPCSpawner>& c) {
  c.field("WaveManager", &NPCSpawner::waveManager, "the wave controller that drives this spawner");
  c.field("NPCTemplate", &NPCSpawner::NPCTemplate, "the character created (a wave may set it)");
  c.field("spawnDelay", &NPCSpawner::spawnDelay, "least time between two spawns").unit("s");
  c.field("waypointGroup", &NPCSpawner::waypointGroup, "patrol route handed to every character");
  c.field("firstWaypoint", &NPCSpawner::firstWaypoint, "one-based first waypoint handed to every character");
  c.field("unlimitedSpawning", &NPCSpawner::unlimitedSpawning, "no limit on the total number created");
  c.field("huntPlayer", &NPCSpawner::huntPlayer, "created characters hunt the player");
  c.field("maxActiveNpcs", &NPCSpawner::maxActiveNpcs, "most of its characters alive at once");
  c.field("NpcsToSpawn", &NPCSpawner::NpcsToSpawn, "total to create when spawning is limited");
  c.field("pauseSpawning", &NPCSpawner::pauseSpawning, "spawning is held");
  c.op("UnregisterSpawnedNPC", &NPCSpawner::unregisterByObject);
}

void NPCSpawner::start() {
  // Far enough in the past that the first spawn does not wait, for any spawnDelay under 1024 s.
  spawnTime = -1024.0f;
  // A wave's spawners wait for the wave's release.
  if (waveManager) pauseSpawning = true;
}

void NPCSpawner::update() {
  // Empty references would otherwise keep taking up places under maxActiveNpcs.
  std::erase_if(Npcs, [](const eng::Ref<AI>& r) { return !r; });
  if (pauseSpawning) return;
  if (static_cast<int>(Npcs.size()) >= maxActiveNpcs) return;
  if (!unlimitedSpawning && spawnedNpcAmt >= NpcsToSpawn) return;
  if (spawnTime + spawnDelay >= eng::Time::time()) return;
  Spawn(NPCTemplate);
}

void NPCSpawner::Spawn(const eng::TemplateRef& templ) {
  // The counter is shared through PlayerPref: with TotalEnemy at 10, spawns pass while it reads 0
  // to 8, nine in all.
  if (PlayerPref::Total_Enemy_Instantitale >= PlayerPref::TotalEnemy - 1 || !templ) return;
  eng::World& w = eng::World::instance();
  // Built inactive: nothing of the copy runs until it knows it was spawned, by whom, and its route.
  eng::Object* copy = w.instantiateInactive(templ, transform().position(), transform().rotation());
  if (!copy) return;
  NPCInstance = copy;
  PlayerPref::Total_Enemy_Instantitale += 1;
  spawnTime = eng::Time::time();
  AI* ai = copy->getComponent<AI>();
  // A copy without an AI uses up budget and quota but never enters Npcs, so the alive cap does not
  // see it.
  if (!ai) {
    copy->setActive(true);
    spawnedNpcAmt += 1;
    return;
  }
  ai->NPCSpawnerComponent = this;
  if (huntPlayer) ai->huntPlayer = true;
  ai->spawned = true;
  ai->waypointGroup = waypointGroup;
  ai->walkOnPatrol = false;
  ai->standWatch = false;
  ai->firstWaypoint = firstWaypoint;
  copy->setActive(true);
  if (ai->removedBeforeStart()) {
    // Lost its spawn chance: it never existed for the budget or the wave.
    ai->NPCSpawnerComponent.reset();
    // Hands back the unit taken above. spawnTime stays set, so the next try still waits out
    // spawnDelay, but the quota is untouched.
    PlayerPref::Total_Enemy_Instantitale -= 1;
    return;
  }
  Npcs.emplace_back(ai);
  ai->SpawnNPC();
  if (eng::Object* p = ai->playerObj.get()) ai->GoToPosition(p->transform().position(), true);
  spawnedNpcAmt += 1;
}

void NPCSpawner::UnregisterSpawnedNPC(AI* NpcAI) {
  auto it = std::find_if(Npcs.begin(), Npcs.end(), [&](const eng::Ref<AI>& r) { return r.get() == NpcAI; });
  // A second report of the same character ends here, so the wave counts it once.
  if (it == Npcs.end()) return;
  Npcs.erase(it);
  if (WaveManager* wm = waveManager.get()) wm->countRemoval();
}

void NPCSpawner::unregisterByObject(eng::Object* obj) {
  if (obj) UnregisterSpawnedNPC(obj->getComponent<AI>());
}
