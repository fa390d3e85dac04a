#include "objectives/MissionContentCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "enemies/AI.h"
#include "enemies/AI_For_Zombie.h"
#include "enemies/CharacterDamage.h"
#include "enemies/NPCSpawner.h"
#include "enemies/WaveManager.h"
#include "enemies/ZombieInstantiate.h"
#include "mission/AllMissionInfo.h"
#include "mission/EnemyStandIn.h"
#include "mission/FlythroughCameraController.h"
#include "objectives/ComputerDestroy.h"
#include "objectives/Hostage.h"
#include "objectives/ObjectiveContentCheck.h"
#include "objectives/TimeBomb.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/tween/Tween.h"
#include "player/PickupItem.h"

namespace MissionContentCheck {
namespace {

constexpr const char* kPlayerPosition = "PlayerPosition";
// The key the check is registered under (it reads the mission scene and the catalogue).
constexpr const char* kCheckKey = "missions (playability)";

// How far from the navmesh each kind of object may stand and still be within the player's
// reach (metres, horizontally; half of it vertically): an enemy or a hostage stands on it, a
// pick-up may lie on a crate, a bomb is defused from a few metres and a computer shot from further.
constexpr float kStartReach = 3.0f;
constexpr float kEnemyReach = 2.0f;
constexpr float kPickupReach = 2.5f;
constexpr float kBombReach = 4.0f;
constexpr float kComputerReach = 8.0f;
constexpr float kUnderfoot = 0.6f;

// A fly-over point may be this far outside the level's walkable geometry horizontally, and this
// high above its highest part (metres): a camera looking in over the wall is still inside.
constexpr float kFlyoverMargin = 5.0f;
constexpr float kFlyoverCeiling = 60.0f;
constexpr int kFlyoverSamples = 48;  // points of the smoothed path checked besides its own points

constexpr long kUnlimited = std::numeric_limits<int>::max();

std::string point(const eng::Vec3& p) {
  return "(" + eng::fmt::general(p.x) + ", " + eng::fmt::general(p.y) + ", " + eng::fmt::general(p.z) + ")";
}

// An object whose death is one of the mission's kills: a zombie, an armed character that is not
// the player's ally, or a stand-in enemy.
bool countsAsKill(const eng::Object& o) {
  if (o.getComponent<AI_For_Zombie>() || o.getComponent<EnemyStandIn>()) return true;
  if (!o.getComponent<CharacterDamage>()) return false;
  const AI* ai = o.getComponent<AI>();
  return !ai || ai->factionNum != 1;
}

// Whether a template creates such an enemy; built outside the world (nothing of it runs).
class EnemyTemplates {
 public:
  bool isEnemy(const eng::TemplateRef& t) {
    if (!t) return false;
    auto [it, fresh] = known_.try_emplace(t.ptr->path(), false);
    if (fresh) {
      std::vector<eng::ContentError> ignored;  // the template's own check reports its errors
      std::unique_ptr<eng::Object> o(eng::Content::instance().build(*t.ptr, ignored));
      it->second = o && countsAsKill(*o);
    }
    return it->second;
  }

 private:
  std::map<std::string, bool> known_;
};

struct Bounds {
  eng::Vec3 min{1e30f}, max{-1e30f};
  bool contains(const eng::Vec3& p) const {
    return p.x >= min.x - kFlyoverMargin && p.x <= max.x + kFlyoverMargin && p.z >= min.z - kFlyoverMargin &&
           p.z <= max.z + kFlyoverMargin && p.y >= min.y && p.y <= max.y + kFlyoverCeiling;
  }
  std::string text() const {
    return "x " + eng::fmt::general(min.x) + ".." + eng::fmt::general(max.x) + ", z " +
           eng::fmt::general(min.z) + ".." + eng::fmt::general(max.z) + ", y " + eng::fmt::general(min.y) +
           ".." + eng::fmt::general(max.y + kFlyoverCeiling);
  }
};

class LevelCheck {
 public:
  LevelCheck(const Mission& m, eng::Object& level, std::vector<eng::ContentError>& errors)
      : m_(m), level_(level), errors_(errors) {}

  void run() {
    const bool baked = bake();
    checkFlyover();
    if (baked && findStart()) checkReach();
    checkKillTarget();
    checkHostages();
  }

 private:
  void error(const eng::Object& o, const char* component, const char* field, std::string message) {
    errors_.push_back({m_.file, o.path(), component, field, std::move(message)});
  }

  bool bake() {
    auto* nav = level_.getComponentInChildren<eng::NavMeshSettings>(true);
    if (!nav) {
      error(level_, "NavMeshSettings", "", "the mission has no navmesh settings, so no navmesh is baked");
      return false;
    }
    // What NavMesh::bake(settings) reads, kept for the level's bounds.
    const std::vector<eng::NavTriangle> tris = eng::NavMesh::collectGeometry(*nav);
    for (const eng::NavTriangle& t : tris)
      for (const eng::Vec3* v : {&t.a, &t.b, &t.c}) {
        bounds_.min = glm::min(bounds_.min, *v);
        bounds_.max = glm::max(bounds_.max, *v);
      }
    if (!eng::NavMesh::bake(*nav, tris)) {
      error(nav->gameObject(), "NavMeshSettings", "walkableLayers",
            "the navmesh could not be baked (" + std::to_string(tris.size()) +
                " triangles of walkable geometry)");
      return false;
    }
    return true;
  }

  bool findStart() {
    eng::Transform* t =
        level_.name() == kPlayerPosition ? &level_.transform() : level_.transform().findDeep(kPlayerPosition);
    if (!t) {
      error(level_, "", "",
            std::string("the mission has no player start (an object \"") + kPlayerPosition + "\")");
      return false;
    }
    const eng::Vec3 at = t->position();
    auto on = eng::NavMesh::samplePosition(at, kStartReach);
    if (!on) {
      error(t->gameObject(), "", "position", "the player start " + point(at) + " is not on the navmesh");
      return false;
    }
    start_ = *on;
    return true;
  }

  // Every enemy, spawner, objective and pick-up, each once, with the reach it needs.
  void checkReach() {
    std::set<const eng::Object*> seen;
    auto reach = [&](const eng::Object* o, const char* what, float within) {
      if (!o || !seen.insert(o).second) return;
      const eng::Vec3 at = o->transform().position();
      // The mesh right under it first: the nearest point within the reach may be the top of a
      // crate beside it.
      auto on = eng::NavMesh::samplePosition(at, kUnderfoot);
      if (!on) on = eng::NavMesh::samplePosition(at, within);
      if (!on) {
        error(*o, "", "position",
              std::string("the ") + what + " at " + point(at) +
                  " is off the navmesh (nothing walkable within " + eng::fmt::general(within) + " m)");
        return;
      }
      const eng::NavMeshPath path = eng::NavMesh::calculatePath(start_, *on);
      if (path.status == eng::NavPathStatus::Complete) return;
      std::string closest;
      if (!path.corners.empty())
        closest = " (a walk from the start gets no nearer than " + point(path.corners.back()) + ", " +
                  eng::fmt::general(std::round(glm::length(path.corners.back() - *on) * 10) / 10) +
                  " m away)";
      error(*o, "", "position",
            std::string("the ") + what + " at " + point(at) +
                " cannot be reached from the player start on the navmesh" + closest);
    };
    std::vector<eng::Object*> all;
    collect(level_, all);
    for (eng::Object* o : all) {
      if (countsAsKill(*o)) reach(o, "enemy", kEnemyReach);
      if (o->getComponent<NPCSpawner>()) reach(o, "spawner", kEnemyReach);
      if (auto* z = o->getComponent<ZombieInstantiate>())
        for (const auto& p : z->Point) reach(p.get(), "zombie spawn point", kEnemyReach);
      if (o->getComponent<TimeBomb>()) reach(o, "time bomb", kBombReach);
      if (o->getComponent<ComputerDestroy>()) reach(o, "computer", kComputerReach);
      if (auto* h = o->getComponent<Hostage>()) {
        reach(o, "hostage", kEnemyReach);
        reach(safePoint(*h), "hostage's safe point", kEnemyReach);
      }
      if (o->getComponent<PickupItem>()) reach(o, "pick-up", kPickupReach);
    }
  }

  static void collect(eng::Object& o, std::vector<eng::Object*>& out) {
    out.push_back(&o);
    for (eng::Transform* c : o.transform().children()) collect(c->gameObject(), out);
  }

  // The hostage's safe point as it finds it when it starts.
  eng::Object* safePoint(const Hostage& h) {
    if (eng::Object* t = h.Target.get()) return t;
    if (h.safePointName.empty()) return nullptr;
    eng::Transform* t = h.gameObject().root().transform().findDeep(h.safePointName);
    return t ? &t->gameObject() : nullptr;
  }

  void checkFlyover() {
    auto* fly = level_.getComponentInChildren<FlythroughCameraController>(true);
    if (!fly) {
      error(level_, "FlythroughCameraController", "",
            "the mission has no fly-over (a FlythroughCameraController, on \"FlyingCamera\")");
      return;
    }
    const eng::Transform* parent = fly->transform().parent();
    auto world = [&](const eng::Vec3& p) { return parent ? parent->transformPoint(p) : p; };
    auto path = [&](const std::vector<eng::Vec3>& pts, const char* field, int least) {
      if (static_cast<int>(pts.size()) < least) {
        error(fly->gameObject(), "FlythroughCameraController", field,
              "has " + std::to_string(pts.size()) + " points; a fly-over needs at least " +
                  std::to_string(least));
        return;
      }
      if (bounds_.min.x > bounds_.max.x) return;  // no geometry: the navmesh error says so
      for (size_t i = 0; i < pts.size(); ++i)
        if (!bounds_.contains(world(pts[i]))) {
          error(fly->gameObject(), "FlythroughCameraController", field,
                "point " + std::to_string(i) + " " + point(pts[i]) + " is outside the level (" +
                    bounds_.text() + ")");
          return;
        }
      for (int k = 0; k <= kFlyoverSamples; ++k) {
        const float t = static_cast<float>(k) / kFlyoverSamples;
        const eng::Vec3 p = world(eng::Tween::pointOnPath(pts, t));
        if (!bounds_.contains(p)) {
          error(fly->gameObject(), "FlythroughCameraController", field,
                "the smoothed path leaves the level at " + point(p) + " (" + bounds_.text() + ")");
          return;
        }
      }
    };
    path(fly->movePath, "movePath", kMinFlyoverPoints);
    path(fly->lookPath, "lookPath", 1);
  }

  // The kills the mission can give: its enemies (those switched on later too, the final one among
  // them), and what its spawners can create: a character spawner at most the kill target less
  // one in all (the last kill is the final enemy's), a zombie spawner without end.
  void checkKillTarget() {
    std::vector<eng::Object*> all;
    collect(level_, all);
    long placed = 0, characters = 0, zombies = 0;
    EnemyTemplates templates;
    for (eng::Object* o : all) {
      if (countsAsKill(*o)) ++placed;
      if (auto* s = o->getComponent<NPCSpawner>();
          s && !s->waveManager && s->maxActiveNpcs > 0 && templates.isEnemy(s->NPCTemplate))
        characters += s->unlimitedSpawning ? kUnlimited : std::max(0, s->NpcsToSpawn);
      if (auto* w = o->getComponent<WaveManager>()) characters += waveProduction(*w, templates);
      if (auto* z = o->getComponent<ZombieInstantiate>(); z && !z->Point.empty())
        for (const auto& t : z->Zombie)
          if (templates.isEnemy(t)) zombies = kUnlimited;
    }
    const long spawned = std::min<long>(characters, std::max(0, m_.killTarget - 1)) + zombies;
    if (placed + spawned >= m_.killTarget) return;
    error(level_, "MissionCatalogue", "TotalKillInMission",
          "the kill target of mission " + std::to_string(m_.number) + " (" + std::to_string(m_.killTarget) +
              ", " + AllMissionInfo::kDefaultFile + ") is out of reach: the mission places " +
              std::to_string(placed) + " enemies and its spawners can add " + std::to_string(spawned));
  }

  // A wave table runs its waves in turn, the next once the last of a wave has gone, and starts
  // again at the first after the last: without end, unless a wave cannot be finished (it holds
  // no one, or a spawner of it creates nothing that can die), where it stays.
  static long waveProduction(const WaveManager& w, EnemyTemplates& templates) {
    if (!w.tableUsable()) return 0;
    long total = 0;
    for (const MultiDimensionalInt& wave : w.waves) {
      int quota = 0, made = 0;
      for (size_t i = 0; i < w.NpcSpawners.size(); ++i) {
        if (!w.NpcSpawners[i]) continue;
        quota += wave.NpcCounts[i];
        if (wave.NpcLoads[i] > 0 && templates.isEnemy(wave.NpcTypes[i]))
          made += std::max(0, wave.NpcCounts[i]);
      }
      total += made;
      if (quota <= 0 || made < quota) return total;
    }
    return total > 0 ? kUnlimited : 0;
  }

  // A hostage runs once RescueAfterKillEnemies of its guards have died: it needs that many.
  void checkHostages() {
    std::vector<eng::Object*> all;
    collect(level_, all);
    for (eng::Object* o : all) {
      auto* h = o->getComponent<Hostage>();
      if (!h) continue;
      std::set<const eng::Object*> guards;
      std::vector<eng::Object*> listed;
      for (const auto& g : h->guards)
        if (g) listed.push_back(g.get());
      if (listed.empty() && !h->guardsName.empty())
        if (eng::Transform* group = level_.transform().findDeep(h->guardsName))
          for (eng::Transform* g : group->children()) listed.push_back(&g->gameObject());
      for (eng::Object* g : listed)
        if (g->getComponent<CharacterDamage>() && countsAsKill(*g)) guards.insert(g);
      for (eng::Object* g : all)
        if (auto* d = g->getComponent<CharacterDamage>(); d && d->Hostage.get() == o) guards.insert(g);
      if (static_cast<int>(guards.size()) < h->RescueAfterKillEnemies)
        error(*o, "Hostage", "RescueAfterKillEnemies",
              "the hostage waits for " + std::to_string(h->RescueAfterKillEnemies) +
                  " of its guards to die but has " + std::to_string(guards.size()) +
                  " (its guards list, the characters under \"" + h->guardsName +
                  "\", or those whose Hostage names it), so it is never freed");
    }
  }

  const Mission& m_;
  eng::Object& level_;
  std::vector<eng::ContentError>& errors_;
  Bounds bounds_;
  eng::Vec3 start_{0};
};

}  // namespace

void checkLevel(const Mission& m, eng::Object& level, std::vector<eng::ContentError>& errors) {
  LevelCheck(m, level, errors).run();
}

void checkMission(const Mission& m, std::vector<eng::ContentError>& errors) {
  std::vector<eng::ContentError> ignored;  // the template check reports a template that does not build
  eng::TemplateRef t = eng::Content::instance().loadTemplate(m.file, &ignored);
  if (!t) return;
  eng::World& w = eng::World::instance();
  eng::Object* level = w.instantiate(t);
  if (!level) return;
  checkLevel(m, *level, errors);
  w.destroy(level);
  w.endOfFrame();
  eng::NavMesh::clear();
}

void registerContentCheck(eng::Engine& engine, std::vector<int> pending,
                          std::function<void(int mission, const eng::ContentError&)> onPending) {
  eng::installPhysicsModule(engine);
  eng::installNavModule(engine);
  auto check = [pending = std::move(pending),
                onPending = std::move(onPending)](std::vector<eng::ContentError>& errors) {
    MissionCatalogue cat;
    std::vector<eng::ContentError> ignored;  // the catalogue's own check reports it
    if (!AllMissionInfo::loadCatalogue(AllMissionInfo::kDefaultFile, cat, ignored)) {
      for (auto& e : ignored) fprintf(stderr, "%s\n", e.text().c_str());
      return;
    }
    const auto slots = ObjectiveContentCheck::missionSlots();
    for (size_t i = 0; i < cat.missions.size(); ++i) {
      Mission m;
      m.number = static_cast<int>(i) + 1;
      m.killTarget = cat.missions[i].TotalKillInMission;
      if (i >= slots.size()) {
        errors.push_back({ObjectiveContentCheck::kMissionScene, "", "LevelZombieInfo", "GOLevel",
                          "mission " + std::to_string(m.number) + " of " + AllMissionInfo::kDefaultFile +
                              " has no content template"});
        continue;
      }
      m.file = slots[i].file;
      if (std::find(pending.begin(), pending.end(), m.number) == pending.end() || !onPending) {
        checkMission(m, errors);
        continue;
      }
      std::vector<eng::ContentError> held;
      checkMission(m, held);
      std::set<std::string> seen;  // each once, as checkAll keeps the errors
      for (const eng::ContentError& e : held)
        if (seen.insert(e.text()).second) onPending(m.number, e);
    }
  };
  eng::Content::instance().registerDataFile(kCheckKey, std::move(check));
}

}  // namespace MissionContentCheck
