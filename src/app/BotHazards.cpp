#include "app/BotHazards.h"
#include "app/BotSight.h"
#include "app/BotWeapons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "enemies/AI_For_Zombie.h"
#include "enemies/Suicide.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/WeaponBehavior.h"
#include "world/DamageZone.h"
#include "world/ExplosiveObject.h"
#include "world/InstantDeathCollider.h"
#include "world/MineExplosion.h"

namespace torvane {
namespace {

// How far the bot keeps from each kind of danger, metres beyond its edge.
constexpr float kBomberFlee = 11.0f;    // a bomber this close: run
constexpr float kBomberKeep = 13.0f;    // paths keep this far from bombers
constexpr float kMineKeep = 1.2f;       // beyond the mine's blast reach
constexpr float kVolumeKeep = 1.2f;     // beyond gas and pits
constexpr float kBomberLineClear = 2.5f;  // a bomber within this of the line of fire holds it
constexpr float kMissCarries = 30.0f;     // metres a shot that misses flies on past its mark
constexpr float kAimStrayPerMetre = 0.02f;  // metres a shot may stray per metre flown (aim, kick)
constexpr float kSpreadMargin = 1.5f;       // times the gun's spread: its widest pellets
constexpr float kBurstGrowth = 3.0f;         // times its spread a long burst strays
constexpr float kBarrelGroupRadius = 4.0f;
constexpr int kBarrelGroupSize = 2;

// A danger's footprint on the ground: a circle (radius) or a box (half extents in x and z).
struct Footprint {
  eng::Vec3 centre{0};
  float radius = 0;
  float halfX = 0, halfZ = 0;
  bool box = false;
  float keep = 0;

  // Distance from p to the footprint's edge on the ground (negative inside).
  float distance(const eng::Vec3& p) const {
    const float dx = p.x - centre.x, dz = p.z - centre.z;
    if (!box) return std::sqrt(dx * dx + dz * dz) - radius;
    const float ox = std::fabs(dx) - halfX, oz = std::fabs(dz) - halfZ;
    const float outside = std::sqrt(std::max(ox, 0.0f) * std::max(ox, 0.0f) + std::max(oz, 0.0f) * std::max(oz, 0.0f));
    return outside + std::min(std::max(ox, oz), 0.0f);
  }
};

struct Bomber {
  eng::Vec3 pos{0};
};

struct Scene {
  std::vector<Footprint> keepOut;  // mines, gas, pits and bombers, with their margins
  std::vector<Bomber> bombers;
};

Footprint volumeOf(const eng::Object& o, float keep) {
  Footprint f;
  f.box = true;
  f.keep = keep;
  if (auto* c = o.getComponent<eng::Collider>()) {
    const auto b = c->bounds();
    f.centre = b.center;
    f.halfX = b.extents().x;
    f.halfZ = b.extents().z;
  } else {
    f.centre = o.transform().position();
  }
  return f;
}

Scene look() {
  Scene s;
  for (Suicide* b : BotSight::all<Suicide>()) {
    if (b->isDead || !b->gameObject().activeInHierarchy()) continue;
    s.bombers.push_back({b->transform().position()});
    Footprint f;
    f.centre = b->transform().position();
    f.keep = kBomberKeep;
    s.keepOut.push_back(f);
  }
  for (MineExplosion* m : BotSight::all<MineExplosion>()) {
    if (m->isRadiusCollider || m->blasted() || !m->gameObject().activeInHierarchy()) continue;
    Footprint f;
    f.centre = m->transform().position();
    f.radius = 1.5f * m->radius;
    f.keep = kMineKeep;
    s.keepOut.push_back(f);
  }
  for (DamageZone* z : BotSight::all<DamageZone>()) s.keepOut.push_back(volumeOf(z->gameObject(), kVolumeKeep));
  for (InstantDeathCollider* p : BotSight::all<InstantDeathCollider>())
    s.keepOut.push_back(volumeOf(p->gameObject(), kVolumeKeep));
  return s;
}

// How deep a point lies in the dangers' margins (0: clear).
float danger(const Scene& s, const eng::Vec3& p) {
  float d = 0;
  for (const Footprint& f : s.keepOut) d += std::max(0.0f, f.keep - f.distance(p));
  return d;
}

eng::Vec3 flat(eng::Vec3 v) {
  v.y = 0;
  const float l = glm::length(v);
  return l > 1e-4f ? v / l : eng::Vec3(0, 0, 1);
}

eng::Vec3 turned(const eng::Vec3& d, float degrees) {
  const float a = degrees * eng::math::kDeg2Rad, c = std::cos(a), s = std::sin(a);
  return {d.x * c + d.z * s, 0, -d.x * s + d.z * c};
}

// The way closest to `want` whose next few metres stay out of the margins; failing that, the way
// with the least danger.
eng::Vec3 steer(const Scene& s, const eng::Vec3& pos, const eng::Vec3& want) {
  static const float kTurns[] = {0, 25, -25, 50, -50, 80, -80, 115, -115, 150, -150, 180};
  eng::Vec3 best = want;
  float bestCost = 1e30f;
  for (float t : kTurns) {
    const eng::Vec3 d = turned(want, t);
    float cost = 0;
    for (float k : {0.8f, 1.8f, 3.2f}) cost += danger(s, pos + d * k);
    if (cost <= 1e-4f) return d;
    cost += std::fabs(t) * 0.002f;
    if (cost < bestCost) {
      bestCost = cost;
      best = d;
    }
  }
  return best;
}

// How far a shot of the gun in hand strays from the line per metre it flies: its spread (a
// shotgun's pellets fan out), with room for the kick and the aim.
float strayPerMetre() {
  const WeaponBehavior* w = BotWeapons::gunInHand();
  // An automatic's spread grows as a burst goes on and the view climbs.
  const float burst = w && w->projectileCount == 1 && w->fireRate <= BotWeapons::kAutomaticFireRate ? kBurstGrowth : 1.0f;
  return kAimStrayPerMetre + (w ? w->shotSpread * kSpreadMargin * burst : 0.0f);
}

bool lineNearBomber(const Scene& s, const eng::Vec3& from, const eng::Vec3& to) {
  const eng::Vec3 d = to - from;
  const float len2 = glm::dot(d, d);
  // A shot that misses flies on: the line is watched well beyond the mark.
  const float reach = len2 > 1e-6f ? 1.0f + kMissCarries / std::sqrt(len2) : 0.0f;
  const float stray = strayPerMetre();
  for (const Bomber& b : s.bombers) {
    const eng::Vec3 mid = b.pos + eng::Vec3(0, 1.0f, 0);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(mid - from, d) / len2, 0.0f, reach) : 0.0f;
    const float along = t * std::sqrt(len2);
    if (glm::length(mid - (from + d * t)) < kBomberLineClear + stray * along) return true;
  }
  return false;
}

bool inSight(const eng::Vec3& eye, const eng::Vec3& point, const eng::Object& target) {
  const eng::Vec3 d = point - eye;
  const float len = glm::length(d);
  if (len < 0.01f) return true;
  auto hit = eng::Physics::raycast(eye, d / len, len + 0.3f, eng::kAllLayers, eng::QueryTriggers::Ignore);
  return !hit || &hit->collider->gameObject() == &target || hit->collider->transform().isChildOf(target.transform());
}

// A barrel in sight with a group of live zombies beside it, not too near the bot.
const ExplosiveObject* barrelWorthShooting(const eng::Vec3& eye, const eng::Vec3& pos, float range) {
  std::vector<eng::Vec3> zombies;
  for (AI_For_Zombie* z : BotSight::all<AI_For_Zombie>())
    if (!z->Is_zombie_kill) zombies.push_back(z->transform().position());
  const ExplosiveObject* best = nullptr;
  int bestCount = kBarrelGroupSize - 1;
  for (ExplosiveObject* e : BotSight::all<ExplosiveObject>()) {
    if (e->detonated || e->objectPoolIndex != 0) continue;
    const eng::Vec3 at = e->transform().position();
    const float d = glm::distance(at, pos);
    if (d < 6.0f || d > range) continue;
    int n = 0;
    for (const eng::Vec3& z : zombies) n += glm::distance(z, at) < kBarrelGroupRadius ? 1 : 0;
    if (n <= bestCount) continue;
    const eng::Vec3 aim = at + eng::Vec3(0, 0.45f, 0);
    if (!inSight(eye, aim, e->gameObject())) continue;
    best = e;
    bestCount = n;
  }
  return best;
}

}  // namespace

bool stepIntoDanger(const eng::Vec3& pos, const eng::Vec3& dir) {
  const Scene s = look();
  const eng::Vec3 d = flat(dir);
  const float here = danger(s, pos);
  for (float k : {0.8f, 1.8f})
    if (danger(s, pos + d * k) > here + 1e-4f) return true;
  return false;
}

void avoidHazards(BotPlan& plan) {
  const Scene s = look();
  if (const ExplosiveObject* barrel = barrelWorthShooting(plan.eye, plan.pos, 30.0f)) {
    plan.aimPoint = barrel->transform().position() + eng::Vec3(0, 0.45f, 0);
    plan.lookDir = plan.aimPoint - plan.eye;
    plan.visible = true;
    plan.move = false;
  }
  // A bomber close by: run from it, shooting nothing.
  for (const Bomber& b : s.bombers) {
    if (glm::distance(b.pos, plan.pos) >= kBomberFlee) continue;
    plan.lookDir = steer(s, plan.pos, flat(plan.pos - b.pos));
    plan.move = true;
    plan.visible = false;
    plan.backOff = false;
    plan.holdFire = true;
    return;
  }
  if (plan.strafe != 0 && danger(s, plan.pos + flat(plan.right) * (plan.strafe * 1.5f)) > 0) plan.strafe = 0;
  if (plan.move) plan.lookDir = steer(s, plan.pos, flat(plan.lookDir));
  if (plan.backOff && danger(s, plan.pos - flat(plan.lookDir) * 1.5f) > 0) plan.backOff = false;
  if (plan.visible && lineNearBomber(s, plan.eye, plan.aimPoint)) plan.holdFire = true;
}

}  // namespace torvane
