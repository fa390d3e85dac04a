#pragma once
// The scene's list of living armed characters, on the object "NPC Manager": target selection by
// faction, removal at death, and the player's move order to the allies that follow.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class AI;
class FPSRigidBodyWalker;

class NPCRegistry : public eng::Component {
  TORVANE_COMPONENT(NPCRegistry, eng::Component)

 public:
  eng::Ref<FPSRigidBodyWalker> FPSWalker;
  std::vector<eng::Ref<AI>> Npcs;  // in registration order
  eng::Ref<eng::Object> playerObj, playerTransform;
  float nearestNpcDist = 0, NpcDist = 0, playerDist = 0, playerDistMod = 0;  // work values, metres

  // ---- rule numbers ----
  float proneRangeFactor = 0.75f;
  float zombieAimHeight = 1.2f;

  static void describe(eng::ClassBuilder<NPCRegistry>& c);
  void awake() override;

  void RegisterNPC(AI* npc);
  void UnregisterNPC(AI* NpcAI);
  // Picks the nearest enemy of `myFaction` within `distance` metres of `myPos` for `NpcAIcomponent`.
  void FindClosestTarget(eng::Object* NPC, AI* NpcAIcomponent, eng::Vec3 myPos, float distance, int myFaction);
  void MoveFolowingNpcs(eng::Vec3 position);

  // The faction table: whether a character of faction `mine` fights one of faction `theirs`.
  static bool fights(int mine, int theirs);
  static bool mayTargetPlayer(int mine) { return mine != 1; }

 private:
  void links();
  void unregisterByObject(eng::Object* obj);
  eng::Object* nearestZombie(const eng::Vec3& from, float within, float& dist) const;
};
