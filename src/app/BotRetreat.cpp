#include "app/BotRetreat.h"
#include "app/BotHazards.h"
#include "app/BotSight.h"

#include <cmath>
#include <vector>

#include "enemies/AI_For_Zombie.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMesh.h"

namespace torvane {
namespace {

constexpr float kCloseIn = 4.5f;     // metres: zombies nearer than this push the bot back
constexpr float kStep = 2.0f;        // metres of room a step away needs
constexpr float kCrowded = 1.2f;     // metres: a step ending this near a zombie is no way out
constexpr float kStraight = 1.3f;    // a path this much longer than the step goes round a wall
constexpr float kSnap = 1.5f;        // metres from the navmesh a step may end (the player's origin is
                                     // a metre above its feet)

eng::Vec3 flat(eng::Vec3 v) {
  v.y = 0;
  const float l = glm::length(v);
  return l > 1e-4f ? v / l : eng::Vec3(0);
}

eng::Vec3 turned(const eng::Vec3& d, float degrees) {
  const float a = degrees * eng::math::kDeg2Rad, c = std::cos(a), s = std::sin(a);
  return {d.x * c + d.z * s, 0, -d.x * s + d.z * c};
}

float pathLength(const eng::NavMeshPath& p) {
  float len = 0;
  for (size_t i = 1; i < p.corners.size(); ++i) {
    const eng::Vec3 d = p.corners[i] - p.corners[i - 1];
    len += std::sqrt(d.x * d.x + d.z * d.z);
  }
  return len;
}

bool roomFor(const eng::Vec3& pos, const eng::Vec3& dir, const std::vector<eng::Vec3>& zombies) {
  const eng::Vec3 want = pos + dir * kStep;
  for (const eng::Vec3& z : zombies)
    if (glm::length(eng::Vec3(z.x - want.x, 0, z.z - want.z)) < kCrowded) return false;
  const auto end = eng::NavMesh::samplePosition(want, kSnap);
  if (!end || glm::length(eng::Vec3(end->x - want.x, 0, end->z - want.z)) > 0.3f) return false;
  const eng::NavMeshPath path = eng::NavMesh::calculatePath(pos, *end);
  if (path.corners.size() < 2 || pathLength(path) > kStep * kStraight) return false;
  return !stepIntoDanger(pos, dir);
}

}  // namespace

BotStep botRetreat(const eng::Vec3& pos, const eng::Vec3& viewForward, const eng::Vec3& viewRight) {
  BotStep step;
  std::vector<eng::Vec3> zombies;
  eng::Vec3 away(0);
  for (AI_For_Zombie* z : BotSight::all<AI_For_Zombie>()) {
    if (z->Is_zombie_kill || !z->gameObject().activeInHierarchy()) continue;
    const eng::Vec3 at = z->transform().position();
    zombies.push_back(at);
    eng::Vec3 d = pos - at;
    d.y = 0;
    const float len = glm::length(d);
    if (len < kCloseIn) away += (len > 1e-3f ? d / len : -flat(viewForward)) * (kCloseIn - len);
  }
  if (glm::length(away) < 1e-4f) return step;
  const eng::Vec3 dir = flat(away);
  for (float t : {0.0f, 35.0f, -35.0f, 70.0f, -70.0f, 105.0f, -105.0f}) {
    const eng::Vec3 c = turned(dir, t);
    if (!roomFor(pos, c, zombies)) continue;
    step.forward = glm::dot(c, flat(viewForward));
    step.strafe = glm::dot(c, flat(viewRight));
    step.on = true;
    return step;
  }
  return step;
}

}  // namespace torvane
