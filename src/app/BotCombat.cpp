#include "app/BotCombat.h"
#include "app/BotSight.h"
#include "app/BotWeapons.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "enemies/AI.h"
#include "enemies/AI_For_Zombie.h"
#include "enemies/CharacterDamage.h"
#include "enemies/NPCRegistry.h"
#include "mission/GameLayers.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/FPSPlayer.h"
#include "profile/PlayerPref.h"

namespace torvane {

namespace {
constexpr float kSoldierAimHeight = 0.95f;  // metres: the hips; the kick carries the shot to the chest
constexpr float kChestHalfWidth = 0.3f;     // metres: the aim is held within this of the soldier

const AI* aiOf(const eng::Object& o) { return o.getComponent<AI>(); }

bool alive(const AI& ai) {
  const CharacterDamage* d = ai.CharacterDamageComponent.get();
  return ai.enabled() && ai.gameObject().activeInHierarchy() && (!d || d->hitPoints > 0);
}
}  // namespace

bool botIgnores(const eng::Object& o) {
  const AI* ai = aiOf(o);
  return ai && (ai->factionNum == 1 || !alive(*ai));
}


namespace {
eng::Ref<eng::Object> g_picked;  // the threat fought last: kept unless another is clearly nearer
constexpr float kArmsLength = 4.0f;  // metres
}  // namespace

float botAimHeight(const eng::Object& target, float usual) { return aiOf(target) ? kSoldierAimHeight : usual; }

float botAimSpread(const eng::Object& target, float dist, float degrees, float share) {
  if (dist < 0.5f) return degrees;
  // A zombie's body is its collider: the aim is held within its half width.
  float halfWidth = kChestHalfWidth;
  if (!aiOf(target))
    if (auto* col = target.getComponent<eng::Collider>()) {
      const eng::Vec3 e = col->bounds().extents();
      halfWidth = std::clamp(std::min(e.x, e.z), kChestHalfWidth * 0.5f, kChestHalfWidth * 2.0f);
    }
  return share * std::min(degrees, std::max(1.0f, std::atan(halfWidth / dist) * eng::math::kRad2Deg));
}

eng::Object* botPickTarget(const eng::Vec3& from, eng::Object* nearest, eng::Object* player, float threatRange) {
  eng::Object* mgr = eng::World::instance().find("NPC Manager");
  NPCRegistry* reg = mgr ? mgr->getComponent<NPCRegistry>() : nullptr;
  if (!reg || !player) return nearest;
  eng::Object* best = nullptr;
  float bestD = threatRange, keptD = -1;
  for (const auto& r : reg->Npcs) {
    const AI* ai = r.get();
    if (!ai || ai->factionNum == 1 || !alive(*ai) || ai->target.get() != player) continue;
    const float d = glm::distance(from, ai->transform().position());
    if (&ai->gameObject() == g_picked.get()) keptD = d;
    if (d < bestD) {
      bestD = d;
      best = &ai->gameObject();
    }
  }
  // Switching between two threats at about the same distance would leave the aim on neither.
  if (keptD >= 0 && keptD < bestD + 4.0f) best = g_picked.get();
  g_picked = best;
  // An enemy at arm's length (a zombie clawing) comes before a soldier farther off.
  if (best && nearest && nearest != best) {
    const float nearD = glm::distance(from, nearest->transform().position());
    if (nearD < kArmsLength && nearD < glm::distance(from, best->transform().position())) return nearest;
  }
  return best ? best : nearest;
}

namespace {
constexpr float kFightDistance = 12.0f;  // metres: farther, the bot walks in while it shoots
constexpr float kCloseDistance = 5.0f;   // metres: nearer, it steps back
constexpr float kPelletFightDistance = 6.0f, kPelletCloseDistance = 3.0f;  // the same with a shotgun
constexpr float kZombieWary = 20.0f;  // metres: zombies this near keep the shotgun's fight at range
// The last time the bot had a soldier in view (the bot fights one soldier at a time).
const eng::Object* g_seen = nullptr;
float g_seenAt = -100;

bool zombiesWithin(const eng::Vec3& pos, float metres) {
  for (AI_For_Zombie* z : BotSight::all<AI_For_Zombie>())
    if (!z->Is_zombie_kill && z->gameObject().activeInHierarchy() &&
        glm::distance(z->transform().position(), pos) < metres)
      return true;
  return false;
}

// Whether a step of `metres` along `dir` from the player is free of walls and props.
bool roomToStep(const eng::Object& player, const eng::Vec3& dir, float metres) {
  const eng::Vec3 from = player.transform().position();
  return !eng::Physics::raycast(from, dir, metres, layers::bit(layers::Default), eng::QueryTriggers::Ignore);
}
}  // namespace

BotMove botCombatMove(const eng::Object& target, float dist, bool visible, const eng::Object& player, float now) {
  BotMove m;
  const AI* ai = aiOf(target);
  if (!ai) return m;
  if (visible || g_seen != &target) {
    g_seen = &target;
    g_seenAt = visible ? now : g_seenAt;
  }
  const auto* vitals = player.getComponent<FPSPlayer>();
  const float health = vitals ? vitals->hitPoints : 100.0f;
  // Soldiers are slim: the bot closes to a distance where its shots land, and no closer.
  eng::Vec3 away = player.transform().position() - target.transform().position();
  away.y = 0;
  const float len = glm::length(away);
  away = len > 1e-3f ? away / len : eng::Vec3(0, 0, -1);
  const eng::Vec3 right = glm::cross(eng::math::kUp, away);
  const float side = std::fmod(now, 2.6f) < 1.3f ? 1.0f : -1.0f;
  // Pellets fan out: with a shotgun in hand the fight is taken closer, where most of them land,
  // unless zombies are about (walking in would take it among them).
  const bool pellets = BotWeapons::pelletsInHand() && !zombiesWithin(player.transform().position(), kZombieWary);
  if (dist > (pellets ? kPelletFightDistance : kFightDistance)) {
    m.override = true;
    m.forward = 1;
  } else if (dist < (pellets ? kPelletCloseDistance : kCloseDistance)) {
    m.override = true;
    if (roomToStep(player, away, 1.5f)) m.forward = -1;
    else m.strafe = roomToStep(player, right * side, 1.5f) ? side : -side;
  }
  // Hurt, it side-steps to spoil the soldier's aim.
  if (health < 60 && dist < ai->shootRange + 2) {
    m.override = true;
    m.strafe = roomToStep(player, right * side, 1.5f) ? side : -side;
  }
  return m;
}

}  // namespace torvane
