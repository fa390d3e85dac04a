// A frame of the horde scene (../shared/bench/horde-scene.json: a 100 m ground, its boxes, the
// player circling the centre) with 200 zombies walking at the player and 30 armed soldiers that
// watch, hear the player's shots, chase and fire: the cost of sight rays, hearing, target choice,
// the soldiers' shots and the navmesh crowd, with physics and animation, at 60 frames a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/AI.h"
#include "enemies/AI_For_Zombie.h"
#include "enemies/NPCAttack.h"
#include "enemies/NPCRegistry.h"
#include "platform/anim/AnimModule.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/store/ProfileStore.h"
#include "player/FPSPlayer.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Horde {
  std::unique_ptr<eng::Engine> engine;
  eng::Object* player = nullptr;
  WeaponBehavior* gun = nullptr;
  int shots() const {
    int n = 0;
    for (NPCAttack* a : eng::World::instance().findObjectsOfType<NPCAttack>()) n += a->shotsTaken;
    return n;
  }
};

void placePlayer(Horde& h) {
  const float t = eng::Time::time();
  h.player->transform().setPosition({10 * std::cos(0.2f * t), 0.9f, 10 * std::sin(0.2f * t)});
  // The player keeps firing an unsilenced weapon: every soldier within earshot hears it.
  h.gun->shootStartTime = t;
}

// The shared folder sits beside the repository (or beside the work trees' folder).
nlohmann::json hordeScene() {
  const std::string root = TORVANE_SOURCE_DIR;
  for (const std::string& dir : {root + "/../shared", root + "/../../shared"}) {
    std::ifstream in(dir + "/bench/horde-scene.json");
    if (in) return nlohmann::json::parse(in, nullptr, false);
  }
  return nullptr;
}

std::unique_ptr<Horde> buildHorde(int soldiers, int zombies) {
  nlohmann::json scene = hordeScene();
  if (scene.is_null()) return nullptr;
  auto h = std::make_unique<Horde>();
  eng::ProfileStore::close();
  PlayerPref::resetToInitial();
  h->engine = std::make_unique<eng::Engine>();
  eng::installPhysicsModule(*h->engine);
  eng::installNavModule(*h->engine);
  eng::installAnimModule(*h->engine);
  eng::Content::instance().setRoot(std::string(TORVANE_SOURCE_DIR) + "/content");
  eng::World& w = eng::World::instance();
  eng::Object* ground = w.createEmpty("Ground");
  ground->transform().setPosition({0, -0.5f, 0});
  ground->addComponent<eng::BoxCollider>()->setSize({100, 1, 100});
  const auto& size = scene["box"]["size"];
  for (const auto& c : scene["box"]["centres_xz"]) {
    eng::Object* b = w.createEmpty("Box");
    b->transform().setPosition({c[0].get<float>(), size[1].get<float>() / 2, c[1].get<float>()});
    b->addComponent<eng::BoxCollider>()->setSize({size[0].get<float>(), size[1].get<float>(), size[2].get<float>()});
  }
  eng::NavMeshBuildSettings settings;
  settings.agentRadius = 0.35f;
  eng::NavMesh::bake(settings);

  w.createEmpty("NPC Manager")->addComponent<NPCRegistry>();
  h->player = w.createEmpty("FPS Player");
  h->player->setTag("Player");
  h->player->setLayer(11);
  auto* capsule = h->player->addComponent<eng::CapsuleCollider>();
  capsule->setRadius(scene["player"]["capsule_radius"].get<float>());
  h->player->addComponent<FPSPlayer>()->invulnerable = true;
  h->gun = h->player->addComponent<WeaponBehavior>();
  h->gun->setEnabled(false);
  placePlayer(*h);

  const auto& spawns = scene["zombie"]["spawn_xz"];
  eng::TemplateRef zombie = eng::Content::instance().loadTemplate("@templates/zombie");
  for (int i = 0; i < zombies; ++i) {
    const auto& p = spawns[static_cast<size_t>(i) % spawns.size()];
    eng::Object* z = w.instantiate(zombie, {p[0].get<float>(), 0, p[1].get<float>()}, eng::Quat(1, 0, 0, 0));
    if (auto* ai = z->getComponent<AI_For_Zombie>()) ai->strikeDistance = 0;  // they crowd, never leave
  }
  eng::TemplateRef soldier = eng::Content::instance().loadTemplate("@templates/soldier");
  for (int i = 0; i < soldiers; ++i) {
    // A ring 25 m out, between the boxes: each has the player within sight range at some point.
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(soldiers);
    eng::Object* s = w.instantiateInactive(soldier, {25 * std::cos(a), 0, 25 * std::sin(a)},
                                           eng::math::angleAxis(-a * 57.29578f - 90, eng::math::kUp));
    s->getComponent<AI>()->standWatch = true;
    s->setActive(true);
  }
  // Warm-up: the blind second, the first sightings and attacks.
  for (int i = 0; i < 180; ++i) {
    placePlayer(*h);
    h->engine->frame(kFrame);
  }
  return h;
}

void BM_HordeFrame(benchmark::State& state) {
  auto h = buildHorde(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!h) {
    state.SkipWithError("shared/bench/horde-scene.json not found beside the repository");
    return;
  }
  const int shotsBefore = h->shots();
  for (auto _ : state) {
    placePlayer(*h);
    h->engine->frame(kFrame);
  }
  int attacking = 0;
  for (AI* ai : eng::World::instance().findObjectsOfType<AI>()) attacking += ai->behaviour() == "attack";
  state.counters["soldiers_attacking"] = attacking;
  state.counters["soldier_shots"] = h->shots() - shotsBefore;
  state.counters["zombies"] = static_cast<double>(eng::World::instance().findObjectsOfType<AI_For_Zombie>().size());
  h.reset();
  eng::NavMesh::clear();
  eng::ProfileStore::close();
}
BENCHMARK(BM_HordeFrame)->Args({30, 200})->Args({30, 0})->Args({0, 200})->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
