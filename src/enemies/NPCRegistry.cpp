/*
 * Keeps the list of armed characters and chooses whom each of them fights. FindClosestTarget
 * writes its choice straight into the asking AI: the player if nearest and within the
 * stealth-adjusted range, then the player again for hunters, then the nearest hostile character,
 * then a zombie for faction 1. If nothing qualifies, the AI's target fields stay as they were.
 * links caches the player and walker and installs the callback that brings move orders to
 * MoveFolowingNpcs.
 */
#include "enemies/NPCRegistry.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "enemies/AI.h"
#include "enemies/AI_For_Zombie.h"
#include "enemies/CharacterDamage.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "player/FPSPlayer.h"
#include "player/FPSRigidBodyWalker.h"

TORVANE_REGISTER_COMPONENT(NPCRegistry)

void NPCRegistry::describe(eng::ClassBuilder<NPCRegistry>& c) {
  c.field("proneRangeFactor", &NPCRegistry::proneRangeFactor,
          "prone detection range as a share of the crouched one");
  c.field("zombieAimHeight", &NPCRegistry::zombieAimHeight, "height above a zombie's origin where allies aim")
      .unit("m");
  c.op("UnregisterNPC", &NPCRegistry::unregisterByObject);
}

void NPCRegistry::awake() { links(); }

void NPCRegistry::links() {
  // The registry may be built before the player: it keeps looking until it has found the walker.
  if (playerObj && FPSWalker) return;
  playerObj = eng::World::instance().find("FPS Player");
  playerTransform = playerObj;
  eng::Object* p = playerObj.get();
  if (!p) return;
  FPSWalker = p->getComponent<FPSRigidBodyWalker>();
  // The player's move order (the use action aimed at the ground) reaches the followers here.
  if (FPSPlayer* fp = p->getComponent<FPSPlayer>()) {
    // The callback is stored in the player and may outlive this registry, so it holds a handle and
    // checks it instead of capturing this.
    eng::Ref<NPCRegistry> self(this);
    fp->onMoveOrder = [self](const eng::Vec3& at) {
      if (NPCRegistry* r = self.get()) r->MoveFolowingNpcs(at);
    };
  }
}

bool NPCRegistry::fights(int mine, int theirs) {
  switch (mine) {
    case 1: return theirs == 2 || theirs == 3;
    case 2: return theirs == 1 || theirs == 3;
    case 3: return theirs == 1 || theirs == 2;
    default: return false;
  }
}

void NPCRegistry::RegisterNPC(AI* npc) {
  if (!npc) return;
  // A second registration is ignored, so that one character is not weighed or ordered twice.
  for (auto& r : Npcs)
    if (r.get() == npc) return;
  Npcs.emplace_back(npc);
}

void NPCRegistry::UnregisterNPC(AI* NpcAI) {
  auto it = std::find_if(Npcs.begin(), Npcs.end(), [&](const eng::Ref<AI>& r) { return r.get() == NpcAI; });
  if (it != Npcs.end()) Npcs.erase(it);
}

void NPCRegistry::unregisterByObject(eng::Object* obj) {
  if (obj) UnregisterNPC(obj->getComponent<AI>());
}

eng::Object* NPCRegistry::nearestZombie(const eng::Vec3& from, float within, float& dist) const {
  eng::Object* best = nullptr;
  // dist starts at the limit and shrinks with each closer find, so it still equals within when the
  // result is null.
  dist = within;
  for (AI_For_Zombie* z : eng::World::instance().findObjectsOfType<AI_For_Zombie>()) {
    if (z->Is_zombie_kill) continue;
    float d = glm::distance(from, z->transform().position());
    if (d < dist) {
      dist = d;
      best = &z->gameObject();
    }
  }
  return best;
}

void NPCRegistry::FindClosestTarget(eng::Object* NPC, AI* ai, eng::Vec3 myPos, float distance, int myFaction) {
  if (!ai) return;
  links();
  eng::Object* player = playerObj.get();
  const bool playerHere = player && player->activeInHierarchy();
  playerDist = playerHere ? glm::distance(myPos, player->transform().position()) : 1e30f;
  playerDistMod = distance;
  // Stealth shrinks only the range for the player, and not once the player has been heard: with
  // distance 40 and sneakRangeMod 0.5, crouching gives 20 and prone 40 * 0.5 * 0.75 = 15.
  if (FPSRigidBodyWalker* w = FPSWalker.get(); w && !ai->heardPlayer) {
    if (w->prone) playerDistMod = distance * ai->sneakRangeMod * proneRangeFactor;
    else if (w->crouched) playerDistMod = distance * ai->sneakRangeMod;
  }

  AI* chosen = nullptr;
  // Starting at distance with a strict < leaves out anyone at or beyond the limit, and of two
  // equally near the earlier registered wins.
  nearestNpcDist = distance;
  for (auto& r : Npcs) {
    AI* other = r.get();
    if (!other || other == ai || &other->gameObject() == NPC || !other->enabled()) continue;
    if (CharacterDamage* d = other->CharacterDamageComponent.get(); d && d->hitPoints <= 0) continue;
    if (!fights(myFaction, other->factionNum)) continue;
    NpcDist = glm::distance(myPos, other->transform().position());
    if (NpcDist < nearestNpcDist) {
      nearestNpcDist = NpcDist;
      chosen = other;
    }
  }

  if (mayTargetPlayer(myFaction) && playerHere && playerDist < playerDistMod &&
      (!chosen || playerDist < nearestNpcDist)) {
    ai->target = player;
    // NPCAttack::aimPoint adds the eye height for the player only while this handle is empty.
    ai->TargetAIComponent.reset();
    ai->targetEyeHeight = (FPSWalker ? FPSWalker->capsuleHeight() : 2.0f) * 0.25f;
    return;
  }
  // A hunter gets the player at any distance. With the player absent it returns with its target
  // unchanged, even if chosen is set.
  if (ai->huntPlayer) {
    if (playerHere) {
      ai->target = player;
      ai->TargetAIComponent.reset();
      ai->targetEyeHeight = (FPSWalker ? FPSWalker->capsuleHeight() : 2.0f) * 0.25f;
    }
    return;
  }
  if (chosen) {
    ai->TargetAIComponent = chosen;
    ai->target = &chosen->gameObject();
    ai->targetEyeHeight = chosen->eyeHeight;
    ai->lastVisibleTargetPosition = chosen->transform().position() + chosen->transform().up() * chosen->eyeHeight;
    return;
  }
  // Allies also fight the dead that walk: the nearest zombie within range when no soldier is near.
  if (myFaction == 1) {
    float zd = 0;
    if (eng::Object* z = nearestZombie(myPos, distance, zd)) {
      ai->TargetAIComponent.reset();
      ai->target = z;
      ai->targetEyeHeight = zombieAimHeight;
      ai->lastVisibleTargetPosition = z->transform().position() + eng::math::kUp * zombieAimHeight;
    }
  }
}

void NPCRegistry::MoveFolowingNpcs(eng::Vec3 position) {
  bool spoken = false;
  for (auto& r : Npcs) {
    AI* ai = r.get();
    // orderedMove keeps allies already sent somewhere within reach of a new order, since
    // followPlayer is cleared below.
    if (!ai || ai->factionNum != 1 || ai->leadPlayer || !(ai->followPlayer || ai->orderedMove)) continue;
    ai->GoToPosition(position, true);
    ai->followPlayer = false;
    // One voice answers for the group; an ally whose drawn clip is empty leaves the reply to the
    // next.
    if (spoken) continue;
    const std::string& clip = eng::Random::value() < 0.5f ? ai->moveToFx1 : ai->moveToFx2;
    if (clip.empty()) continue;
    // The acknowledgement is heard wherever the player stands, and even with sound effects off.
    ai->playVoiceFlat(clip);
    spoken = true;
  }
}
