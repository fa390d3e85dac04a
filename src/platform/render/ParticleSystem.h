#pragma once
// CPU particles drawn as camera-facing billboards. Simulated in lateUpdate on game time (frozen at
// time scale 0), so counts and liveness work without a display. Ranges are (min, max) picked
// uniformly per particle from the system's own generator (the game's random sequence is untouched).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace eng {

enum class ParticleShape { Cone, Sphere, Hemisphere, Box };
enum class ParticleSpace { Local, World };
enum class ParticleBlend { Alpha, Additive };

struct Particle {
  Vec3 position{0};  // world or local metres, by the system's space
  Vec3 velocity{0};  // metres per second
  float size = 1;    // metres
  Color color = Color::white();
  float remainingLifetime = 1;  // seconds
  float startLifetime = 1;      // seconds
  float rotation = 0;           // degrees
};

class ParticleSystem : public Component {
  TORVANE_COMPONENT(ParticleSystem, eng::Component)

 public:
  bool playOnAwake = true;
  bool looping = true;
  float duration = 5;
  float emissionRate = 10;
  int burst = 0;
  Vec2 startSpeed{5, 5};
  Vec2 startSize{1, 1};
  Vec2 startLifetime{5, 5};
  Color startColor = Color::white();
  Color startColor2 = Color::white();
  Color endColor{1, 1, 1, 0};
  float endSize = 1;
  float gravity = 0;
  float drag = 0;
  ParticleShape shape = ParticleShape::Cone;
  float coneAngle = 25;
  float radius = 1;
  ParticleSpace space = ParticleSpace::World;
  ParticleBlend blend = ParticleBlend::Alpha;
  int maxParticles = 1000;

  static void describe(ClassBuilder<ParticleSystem>& c);
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;
  ~ParticleSystem() override;

  void play();
  void stop();   // stops emitting; live particles finish
  void clear();  // removes every particle
  void pause();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Emits `count` particles now (scaled by the quality level), playing or not.
  void emit(int count);
  // Copies up to `max` live particles; returns how many.
  int getParticles(Particle* out, int max) const;
  // Replaces the live particles (count <= maxParticles).
  void setParticles(const Particle* in, int count);
  const std::vector<Particle>& particles() const { return particles_; }
  // Advances by `dt` seconds (lateUpdate passes the game delta).
  void simulate(float dt);

  static const std::vector<ParticleSystem*>& all();

 private:
  void spawn(int n);
  float rand01();
  std::vector<Particle> particles_;
  bool playing_ = false, paused_ = false;
  float cycleTime_ = 0, emitCarry_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
  int slot_ = -1;
};

}  // namespace eng

TORVANE_ENUM(eng::ParticleShape, "Cone", "Sphere", "Hemisphere", "Box")
TORVANE_ENUM(eng::ParticleSpace, "Local", "World")
TORVANE_ENUM(eng::ParticleBlend, "Alpha", "Additive")
