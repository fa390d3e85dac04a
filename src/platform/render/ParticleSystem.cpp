/*
 * Simulates particles on the CPU in one list per system. Once per frame lateUpdate() ages and
 * moves the live particles, drops the expired ones and then emits new ones while the system plays.
 * play(), emit() and the simulation all add through spawn(), which enforces the particle limit and
 * picks the random start values. Particles are stored in object space or world space depending on
 * the space setting, and gravity is converted to match.
 */
#include "platform/core/IndexedSet.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/render/Quality.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(ParticleSystem)

namespace {
IndexedSet<ParticleSystem>& registry() {
  static IndexedSet<ParticleSystem> r;
  return r;
}
constexpr float kGravity = 9.81f;  // metres per second squared
uint32_t g_seedCounter = 1;
Color lerpColor(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ParticleSystem::describe(ClassBuilder<ParticleSystem>& c) {
  c.field("playOnAwake", &ParticleSystem::playOnAwake, "starts playing when created");
  c.field("looping", &ParticleSystem::looping, "repeats the emission cycle");
  c.field("duration", &ParticleSystem::duration, "length of one emission cycle").unit("s").range(0.01, 1e6);
  c.field("emissionRate", &ParticleSystem::emissionRate, "particles emitted while playing")
      .unit("/s")
      .range(0, 1e5);
  c.field("burst", &ParticleSystem::burst, "particles at the start of each cycle").range(0, 1e5);
  c.field("startSpeed", &ParticleSystem::startSpeed, "min and max speed at birth").unit("m/s");
  c.field("startSize", &ParticleSystem::startSize, "min and max size at birth").unit("m");
  c.field("startLifetime", &ParticleSystem::startLifetime, "min and max lifetime").unit("s");
  c.field("startColor", &ParticleSystem::startColor, "colour at birth (one end of the range)");
  c.field("startColor2", &ParticleSystem::startColor2,
          "colour at birth (other end of the range from startColor)");
  c.field("endColor", &ParticleSystem::endColor, "colour multiplier at the end of life");
  c.field("endSize", &ParticleSystem::endSize, "size multiplier at the end of life").range(0, 100);
  c.field("gravity", &ParticleSystem::gravity, "multiple of 9.81 m/s² downwards");
  c.field("drag", &ParticleSystem::drag, "fraction of velocity lost").unit("/s").range(0, 100);
  c.field("shape", &ParticleSystem::shape, "Cone, Sphere, Hemisphere or Box");
  c.field("coneAngle", &ParticleSystem::coneAngle, "cone half-angle").unit("degrees").range(0, 90);
  c.field("radius", &ParticleSystem::radius, "emission volume size").unit("m").range(0, 1e4);
  c.field("space", &ParticleSystem::space, "Local (follows the object) or World");
  c.field("blend", &ParticleSystem::blend, "Alpha or Additive");
  c.field("maxParticles", &ParticleSystem::maxParticles, "live particle limit").range(0, 100000);
  c.op("Play", &ParticleSystem::play);
  c.op("Stop", &ParticleSystem::stop);
  c.op("Clear", &ParticleSystem::clear);
  c.op("Emit", &ParticleSystem::emit);
}

void ParticleSystem::awake() {
  // The counter gives systems woken one after another different random sequences. Seeding comes
  // before play(), because its burst already draws random numbers.
  rng_ = 0x9e3779b9u * (g_seedCounter++) + 0x7f4a7c15u;
  if (playOnAwake) play();
}

void ParticleSystem::onEnable() {
  registry().insert(this, slot_);
}
void ParticleSystem::onDisable() {
  registry().erase(slot_);
}
ParticleSystem::~ParticleSystem() { onDisable(); }
const std::vector<ParticleSystem*>& ParticleSystem::all() { return registry().items(); }

// On a system that is already playing this only lifts a pause, with no new burst. Otherwise a
// fresh cycle begins, and its burst appears at once rather than at the next simulation step.
void ParticleSystem::play() {
  if (!playing_) {
    cycleTime_ = 0;
    emitCarry_ = 0;
    if (burst > 0) emit(burst);
  }
  playing_ = true;
  paused_ = false;
}
// Live particles stay and age out. Lifting the pause matters here, because a paused system would
// keep them frozen.
void ParticleSystem::stop() {
  playing_ = false;
  paused_ = false;
}
void ParticleSystem::clear() { particles_.clear(); }
void ParticleSystem::pause() { paused_ = true; }

// An xorshift step whose top 24 bits become a float from 0 up to but not including 1. A float
// holds 24 bits exactly, so the largest result is 16777215 / 16777216.
float ParticleSystem::rand01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return (rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::emit(int count) {
  if (count <= 0) return;
  // Quality scaling never removes a small burst altogether: 1 particle at scale 0.25 rounds to 0
  // and is raised to 1, while 10 give 2.5, rounded to 3.
  const int n = std::max(1, static_cast<int>(std::lround(count * Quality::particleScale())));
  spawn(n);
}

void ParticleSystem::spawn(int n) {
  // Room can come out negative when maxParticles was lowered below the live count, hence the floor
  // at 0. Particles beyond the room are dropped, not postponed.
  const int room = std::max(0, maxParticles - particleCount());
  n = std::min(n, room);
  const bool world = space == ParticleSpace::World;
  const Transform& t = transform();
  for (int i = 0; i < n; ++i) {
    Vec3 dir, pos{0};
    switch (shape) {
      case ParticleShape::Cone: {
        const float a = rand01() * 2 * math::kPi;
        // The tangent grows without bound towards 90 degrees, so the angle stops at 89. The square
        // root spreads directions evenly over the cone's cross-section instead of crowding the
        // axis. At 45 degrees a draw of 0.25 gives a spread of 0.5, about 27 degrees off the axis.
        const float spread = std::tan(glm::radians(std::clamp(coneAngle, 0.0f, 89.0f))) * std::sqrt(rand01());
        dir = glm::normalize(Vec3(std::cos(a) * spread, std::sin(a) * spread, 1));
        // Reuses the angle of the direction, so particles born off the axis fly away from it and
        // do not cross.
        pos = Vec3(std::cos(a), std::sin(a), 0) * radius * std::sqrt(rand01());
        break;
      }
      case ParticleShape::Sphere:
      case ParticleShape::Hemisphere: {
        // A uniform z with a uniform angle covers the sphere's surface evenly; drawing two angles
        // would crowd the poles.
        const float z = rand01() * 2 - 1, a = rand01() * 2 * math::kPi, r = std::sqrt(1 - z * z);
        dir = Vec3(r * std::cos(a), r * std::sin(a), z);
        // Folding comes before the position is derived, so both direction and birth point end up
        // in the +Z half.
        if (shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
        // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius.
        pos = dir * radius * std::cbrt(rand01());
        break;
      }
      case ParticleShape::Box:
        // Here radius is half the edge length, so 2 m gives a cube 4 m wide.
        pos = (Vec3(rand01(), rand01(), rand01()) * 2.0f - 1.0f) * radius;
        dir = math::kForward;
        break;
    }
    Particle p;
    const float speed = startSpeed.x + (startSpeed.y - startSpeed.x) * rand01();
    // World particles are fixed in the world at birth and do not follow later moves of the object.
    p.position = world ? t.transformPoint(pos) : pos;
    p.velocity = (world ? t.transformDirection(dir) : dir) * speed;
    p.size = startSize.x + (startSize.y - startSize.x) * rand01();
    p.color = lerpColor(startColor, startColor2, rand01());
    // The floor keeps the lifetime above zero even when the configured range is zero or negative.
    p.startLifetime = std::max(0.001f, startLifetime.x + (startLifetime.y - startLifetime.x) * rand01());
    p.remainingLifetime = p.startLifetime;
    p.rotation = rand01() * 360;
    particles_.push_back(p);
  }
}

void ParticleSystem::lateUpdate() { simulate(Time::deltaTime()); }

void ParticleSystem::simulate(float dt) {
  if (paused_ || dt <= 0) return;
  // Age and move; gravity is world down, expressed in local space for local systems.
  Vec3 g{0, -kGravity * gravity, 0};
  if (space == ParticleSpace::Local) g = transform().inverseTransformDirection(g);
  // Drag 2 with a step of 0.1 s keeps 0.8 of the velocity. The floor at 0 matters for long steps:
  // drag 100 over 0.02 s would give -1 and reverse the motion.
  const float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
  }
  // Runs before the playing check, so a stopped system still empties. Emission follows later, so
  // newborn particles are not aged in the step that creates them.
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
  if (!playing_) return;
  cycleTime_ += dt;
  emitCarry_ += emissionRate * Quality::particleScale() * dt;
  // Only whole particles are spawned and the fraction is carried over, so low rates work at any
  // frame rate. At 10 per second, scale 1 and steps of 0.016 s, the carry reaches 1.12 on the
  // seventh step: one particle is born and 0.12 remains.
  const int n = static_cast<int>(emitCarry_);
  emitCarry_ -= n;
  spawn(n);
  if (cycleTime_ >= duration) {
    if (looping) {
      // Keeps the overshoot so that cycles do not drift: 1.05 s into a 1 s cycle continues at
      // 0.05. A step spanning several cycles still gives one burst.
      cycleTime_ = std::fmod(cycleTime_, duration);
      if (burst > 0) emit(burst);
    } else {
      playing_ = false;
    }
  }
}

// The caller provides space for max particles; the return value tells how many were written, 0 for
// a negative max.
int ParticleSystem::getParticles(Particle* out, int max) const {
  const int n = std::min(max, particleCount());
  std::copy_n(particles_.begin(), std::max(0, n), out);
  return std::max(0, n);
}

void ParticleSystem::setParticles(const Particle* in, int count) {
  // Entries past maxParticles are ignored, and the rest replace all live particles.
  count = std::clamp(count, 0, maxParticles);
  particles_.assign(in, in + count);
}

}  // namespace eng
