/*
 * Calls inszombie on a repeating timer, and each call creates at most one zombie. Spawn points are
 * taken in turn through temp, templates at random. alive_ holds the zombies created here and is
 * compared with maxAlive when a cap is set.
 */
#include "enemies/ZombieInstantiate.h"

#include <algorithm>

#include "enemies/AI_For_Zombie.h"
#include "enemies/EnemyLinks.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

TORVANE_REGISTER_COMPONENT(ZombieInstantiate)

void ZombieInstantiate::describe(eng::ClassBuilder<ZombieInstantiate>& c) {
  c.field("Point", &ZombieInstantiate::Point, "spawn points, used in turn");
  c.field("Zombie", &ZombieInstantiate::Zombie, "zombie templates, drawn at random");
  c.field("Target", &ZombieInstantiate::Target, "given to every zombie; \"FPS Player\" when empty");
  c.field("timeinstantiate", &ZombieInstantiate::timeinstantiate, "time between spawns")
      .unit("s")
      .range(0.05, 3600);
  c.field("maxAlive", &ZombieInstantiate::maxAlive, "zombies of this spawner alive at once; 0: no cap")
      .range(0, 10000);
  c.op("inszombie", &ZombieInstantiate::inszombie);
}

void ZombieInstantiate::awake() {
  temp = 0;
  if (Point.empty() || Zombie.empty())
    eng::Log::warning("ZombieInstantiate: " + gameObject().path() + " has no spawn point or no template; it spawns nothing");
  // The first call comes after 0.1 s, later ones every timeinstantiate seconds.
  invokeRepeating("inszombie", 0.1f, timeinstantiate);
}

void ZombieInstantiate::inszombie() {
  if (Point.empty() || Zombie.empty()) return;
  if (maxAlive > 0) {
    // Zombies that are gone or killed free their place, even if the corpse is still there. An
    // object without AI_For_Zombie counts until it is destroyed.
    alive_.erase(std::remove_if(alive_.begin(), alive_.end(),
                                [](const eng::Ref<eng::Object>& z) {
                                  eng::Object* o = z.get();
                                  if (!o) return true;
                                  auto* ai = o->getComponent<AI_For_Zombie>();
                                  return ai && ai->Is_zombie_kill;
                                }),
                 alive_.end());
    if (static_cast<int>(alive_.size()) >= maxAlive) return;
  }
  // Advances before use, so three points are visited as 1, 2, 0. An empty point costs its turn,
  // and the next call tries the following one.
  temp = (temp + 1) % static_cast<int>(Point.size());
  eng::Object* point = Point[temp].get();
  // Relies on Range leaving out its upper bound, since size() is not a valid index.
  const eng::TemplateRef& t = Zombie[eng::Random::Range(0, static_cast<int>(Zombie.size()))];
  if (!point || !t) return;
  eng::Object* z = eng::World::instance().instantiate(t, point->transform().position(), point->transform().rotation());
  if (!z) return;
  z->setName("Enemy");
  eng::Object* target = Target.get();
  // Looked up for each spawn without filling Target, so the current player is used.
  if (!target) target = enemylinks::player();
  if (auto* ai = z->getComponent<AI_For_Zombie>()) ai->Target = target;
  alive_.emplace_back(z);
  ++spawned_;
}
