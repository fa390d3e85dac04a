/*
 * Links an agent component to its entry in the crowd that NavWorld runs. Enabling hands the agent
 * to NavWorld, and a crowd index of zero or more then means that it stands on the mesh. Setting a
 * destination, warping and resuming go through NavWorld, while stopping and parameter changes act
 * on the crowd entry directly. The index must be checked before the crowd is used, since it is
 * negative for an agent that was not placed.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Log.h"
#include "platform/nav/NavWorld.h"

namespace eng {

using nav_detail::NavWorld;

void NavMeshAgent::onEnable() {
  if (NavWorld* w = NavWorld::current())
    w->agentEnabled(*this);
  else
    placeError_ = "\"" + gameObject().path() + "\" NavMeshAgent: no navigation module installed";
}

void NavMeshAgent::onDisable() {
  if (NavWorld* w = NavWorld::current()) w->agentDisabled(*this);
  // The destination and its flag are kept; only the path is dropped.
  hasPath_ = false;
}

bool NavMeshAgent::setDestination(const Vec3& target) {
  if (!math::isFinite(target)) {
    Log::warning("\"" + gameObject().path() + "\" NavMeshAgent: destination is not finite; ignored");
    return false;
  }
  // Stored before the placement check, so an agent that is off the mesh still remembers where it
  // was told to go, although the call returns false.
  destination_ = target;
  hasDestination_ = true;
  NavWorld* w = NavWorld::current();
  if (!w || crowdIndex_ < 0) {
    status_ = NavPathStatus::Invalid;
    hasPath_ = false;
    return false;
  }
  return w->sendTo(*this);
}

void NavMeshAgent::setIsStopped(bool on) {
  stopped_ = on;
  NavWorld* w = NavWorld::current();
  // The stopped flag is already set, so it is remembered even when there is no crowd entry to act
  // on.
  if (!w || crowdIndex_ < 0 || !w->crowd()) return;
  if (on)
    w->crowd()->resetMoveTarget(crowdIndex_);
  else if (hasPath_)
    w->sendTo(*this);
}

// Unlike a stop, this also forgets the destination, so a later resume has nothing to send the
// agent to.
void NavMeshAgent::resetPath() {
  hasPath_ = false;
  hasDestination_ = false;
  NavWorld* w = NavWorld::current();
  if (w && crowdIndex_ >= 0 && w->crowd()) w->crowd()->resetMoveTarget(crowdIndex_);
}

namespace {
// The agent's entry in the current crowd, or nullptr (no navigation world, no crowd, not placed).
const dtCrowdAgent* crowdAgent(int index) {
  NavWorld* w = NavWorld::current();
  if (!w || !w->crowd() || index < 0) return nullptr;
  return w->crowd()->getAgent(index);
}
}  // namespace

float NavMeshAgent::remainingDistance() const {
  const dtCrowdAgent* ag = hasPath_ ? crowdAgent(crowdIndex_) : nullptr;
  if (!ag) return 0;
  // Plans a new path from the agent's present position on each call, so the result follows bends
  // rather than the straight line. That costs a path query; keep the value if it is needed several
  // times in a frame.
  return NavWorld::current()->path(Vec3(ag->npos[0], ag->npos[1], ag->npos[2]), target_).length();
}

bool NavMeshAgent::warp(const Vec3& p) {
  if (!math::isFinite(p)) {
    Log::warning("\"" + gameObject().path() + "\" NavMeshAgent: warp position is not finite; ignored");
    return false;
  }
  NavWorld* w = NavWorld::current();
  if (!w) return false;
  // The old path began at the old place and no longer applies.
  hasPath_ = false;
  return w->place(*this, p);
}

Vec3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = crowdAgent(crowdIndex_);
  if (!ag) return Vec3(0);
  return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

void NavMeshAgent::parametersChanged() {
  const dtCrowdAgent* ag = crowdAgent(crowdIndex_);
  if (!ag) return;
  NavWorld* w = NavWorld::current();
  // Starts from a copy of the current parameters, so settings not assigned below, such as the
  // avoidance options, keep their values.
  dtCrowdAgentParams p = ag->params;
  p.maxSpeed = std::max(0.0f, speed);
  p.maxAcceleration = std::max(0.0f, acceleration);
  // A radius or height of zero or less keeps the crowd's present value, whereas a negative speed
  // or acceleration becomes 0.
  p.radius = radius > 0 ? radius : p.radius;
  p.height = height > 0 ? height : p.height;
  w->crowd()->updateAgentParameters(crowdIndex_, &p);
}

void NavMeshAgent::describe(ClassBuilder<NavMeshAgent>& c) {
  c.field("speed", &NavMeshAgent::speed, "fastest travel along the path").unit("m/s").range(0, 1000);
  c.field("acceleration", &NavMeshAgent::acceleration, "how fast it reaches its speed")
      .unit("m/s²")
      .range(0, 10000);
  c.field("angularSpeed", &NavMeshAgent::angularSpeed, "fastest turn").unit("degrees/s").range(0, 100000);
  c.field("stoppingDistance", &NavMeshAgent::stoppingDistance, "arrival distance").unit("m").range(0, 1000);
  c.field("radius", &NavMeshAgent::radius, "agent radius for avoidance").unit("m").range(0.01, 100);
  c.field("height", &NavMeshAgent::height, "agent height").unit("m").range(0.01, 100);
  c.field("updateRotation", &NavMeshAgent::updateRotation, "turn the object toward its motion");
  c.field("updatePosition", &NavMeshAgent::updatePosition, "move the object");
}

TORVANE_REGISTER_COMPONENT(NavMeshAgent)

}  // namespace eng
