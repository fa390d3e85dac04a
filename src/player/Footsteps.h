#pragma once
// Step, landing and swimming sounds by the surface under the player. The walker tells it the
// ground's tag each physics step; a step is played every `stepDistance` metres walked on the ground
// (the head-bob step of the camera calls FootstepSfx directly when there is one).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

class FPSRigidBodyWalker;
namespace eng {
class AudioSource;
}

struct FootstepSurface {
  std::vector<std::string> clips;
  float volume = 1.0f;
  static void describe(eng::RecordBuilder<FootstepSurface>& b) {
    b.field("clips", &FootstepSurface::clips, "clip names, one picked at random per step");
    b.field("volume", &FootstepSurface::volume, "loudness of the steps, 0..1");
  }
};

class Footsteps : public eng::Component {
  TORVANE_COMPONENT(Footsteps, eng::Component)

 public:
  std::string materialType;  // tag of the ground under the player
  bool onTerrain = false;
  int terrainIndex = 0;
  bool inWater = false;
  FootstepSurface dirt, stone, grass, gravel, sand, defaultSteps, wood, metal, water, climb, proneSteps;
  std::string dirtLand, metalLand, woodLand, waterLand, stoneLand;
  float stepDistance = 2.2f;
  float landQuietTime = 0.3f;
  float sprintStrideFactor = 1.3f;

  static void describe(eng::ClassBuilder<Footsteps>& c);
  void awake() override;
  void fixedUpdate() override;

  void FootstepSfx();
  void setGround(const std::string& tag, bool terrain);
  std::string landingClipFor(const std::string& tag) const;
  void playLanding(const std::string& clip);
  void playClip(const std::string& clip, float volume = 1.0f);
  // The surface a step on `tag` uses.
  const FootstepSurface& surfaceFor(const std::string& tag) const;

  // Clips played so far, in order (tests and the report).
  const std::vector<std::string>& played() const { return played_; }
  int stepCount() const { return steps_; }

 private:
  eng::Ref<FPSRigidBodyWalker> walker_;
  eng::Ref<eng::AudioSource> aSource_;
  std::string lastStep_;
  std::vector<std::string> played_;
  float walked_ = 0;
  eng::Vec3 lastPos_{0};
  bool havePos_ = false;
  int steps_ = 0;
};
