#pragma once
// Creates copies of one character template at its own position, one at a time: at least
// spawnDelay seconds apart, never more than maxActiveNpcs of its own alive, and never beyond the
// mission's enemy budget (TotalEnemy - 1 spawns in all, the last kill being the FinalZombie's).
// The copies are sent toward the player. A WaveManager may drive it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"

class AI;
class WaveManager;
class WaypointGroup;

class NPCSpawner : public eng::Component {
  TORVANE_COMPONENT(NPCSpawner, eng::Component)

 public:
  eng::Ref<WaveManager> waveManager;
  eng::TemplateRef NPCTemplate;
  float spawnDelay = 30.0f;
  float spawnTime = -1024.0f;
  eng::Ref<eng::Object> NPCInstance;
  std::vector<eng::Ref<AI>> Npcs;  // its characters that are alive
  eng::Ref<WaypointGroup> waypointGroup;
  int firstWaypoint = 1;
  bool unlimitedSpawning = true;
  bool huntPlayer = false;
  int maxActiveNpcs = 3;
  int NpcsToSpawn = 5;
  int spawnedNpcAmt = 0;
  bool pauseSpawning = false;

  static void describe(eng::ClassBuilder<NPCSpawner>& c);
  void start() override;
  void update() override;

  void Spawn(const eng::TemplateRef& templ);
  void UnregisterSpawnedNPC(AI* NpcAI);

 private:
  void unregisterByObject(eng::Object* obj);
};
