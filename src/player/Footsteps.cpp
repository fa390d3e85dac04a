/*
 * Chooses and plays the player's footstep sounds. fixedUpdate() adds up the distance moved and
 * calls FootstepSfx() once a stride is full; that picks a surface from the walker's state or from
 * the tag last given to setGround(), then a clip, and hands it to playClip(). Landing clips end in
 * playClip() too, so the sound switch and the list of played names cover both.
 */
#include "player/Footsteps.h"

#include <cmath>

#include "player/FPSRigidBodyWalker.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(Footsteps)

void Footsteps::describe(eng::ClassBuilder<Footsteps>& c) {
  c.field("dirt", &Footsteps::dirt, "steps on \"Dirt\"");
  c.field("stone", &Footsteps::stone, "steps on \"Stone\"");
  c.field("grass", &Footsteps::grass, "steps on \"Grass\"");
  c.field("gravel", &Footsteps::gravel, "steps on \"Gravel\"");
  c.field("sand", &Footsteps::sand, "steps on \"Sand\"");
  c.field("defaultSteps", &Footsteps::defaultSteps, "steps on any other ground");
  c.field("wood", &Footsteps::wood, "steps on \"Wood\"");
  c.field("metal", &Footsteps::metal, "steps on \"Metal\"");
  c.field("water", &Footsteps::water, "steps in water");
  c.field("climb", &Footsteps::climb, "steps on a ladder");
  c.field("proneSteps", &Footsteps::proneSteps, "crawling");
  c.field("dirtLand", &Footsteps::dirtLand, "landing clip on dirt");
  c.field("metalLand", &Footsteps::metalLand, "landing clip on metal");
  c.field("woodLand", &Footsteps::woodLand, "landing clip on wood");
  c.field("waterLand", &Footsteps::waterLand, "landing clip in water");
  c.field("stoneLand", &Footsteps::stoneLand, "landing clip on stone");
  c.field("stepDistance", &Footsteps::stepDistance, "distance walked per step").unit("m");
  c.field("landQuietTime", &Footsteps::landQuietTime, "time after landing without steps").unit("s");
  c.field("sprintStrideFactor", &Footsteps::sprintStrideFactor,
          "strides are this much longer while sprinting");
  c.op("FootstepSfx", &Footsteps::FootstepSfx);
}

void Footsteps::awake() {
  walker_ = getComponent<FPSRigidBodyWalker>();
  // A flat (non-positional) source of its own for steps, landings and breathing.
  auto* src = gameObject().addComponent<eng::AudioSource>();
  src->spatialBlend = 0;
  aSource_ = src;
}

void Footsteps::setGround(const std::string& tag, bool terrain) {
  materialType = tag;
  onTerrain = terrain;
}

std::string Footsteps::landingClipFor(const std::string& tag) const {
  if (tag == "Dirt") return dirtLand;
  if (tag == "Metal") return metalLand;
  if (tag == "Wood") return woodLand;
  if (tag == "Stone") return stoneLand;
  if (tag == "Water") return waterLand;
  // A tag without a landing clip, such as "Grass", gives an empty name, which playClip() drops
  // silently.
  return {};
}

void Footsteps::playClip(const std::string& clip, float volume) {
  if (clip.empty() || !PlayerPref::IsSoundOn) return;
  if (eng::AudioSource* src = aSource_.get())
    if (auto c = eng::AudioLibrary::get(clip)) src->playOneShot(c, volume);
  played_.push_back(clip);
  // At 257 names the oldest 128 go, leaving 129, so the list stays bounded in a long session.
  if (played_.size() > 256) played_.erase(played_.begin(), played_.begin() + 128);
}

void Footsteps::playLanding(const std::string& clip) {
  playClip(clip);
}

const FootstepSurface& Footsteps::surfaceFor(const std::string& tag) const {
  if (tag == "Wood") return wood;
  if (tag == "Metal") return metal;
  if (tag == "Dirt") return dirt;
  if (tag == "Stone") return stone;
  if (tag == "Sand") return sand;
  if (tag == "Gravel") return gravel;
  if (tag == "Grass") return grass;
  return defaultSteps;
}

void Footsteps::FootstepSfx() {
  if (!PlayerPref::IsSoundOn) return;
  FPSRigidBodyWalker* w = walker_.get();
  const FootstepSurface* s = nullptr;
  float volume = 1;
  // The order decides: prone wins over climbing, climbing over water, water over the ground's tag.
  // In the air, or within landQuietTime of a landing, no surface is chosen and the step is
  // dropped. Without a walker the ground's tag is still used.
  if (w && w->prone)
    s = &proneSteps;
  else if (w && w->climbing)
    s = &climb;
  else if (inWater || (w && w->inWater)) {
    s = &water;
    if (w && w->belowWater) volume = 0.5f;
  } else if (!w || (w->grounded && eng::Time::time() - w->landStartTime > landQuietTime)) {
    s = &surfaceFor(materialType);
  }
  if (!s) return;
  ++steps_;
  // A surface with no clips repeats the last step's clip, whatever surface that came from. Before
  // any step has had a clip there is nothing to repeat, and the step stays silent though it is
  // already counted.
  std::string clip =
      s->clips.empty() ? lastStep_ : s->clips[eng::Random::Range(0, static_cast<int>(s->clips.size()))];
  if (clip.empty()) return;
  lastStep_ = clip;
  playClip(clip, s->volume * volume);
}

void Footsteps::fixedUpdate() {
  FPSRigidBodyWalker* w = walker_.get();
  eng::Vec3 p = transform().position();
  // Starting from the current position makes the first distance 0 instead of the distance from the
  // origin.
  if (!havePos_) {
    lastPos_ = p;
    havePos_ = true;
  }
  eng::Vec3 d = p - lastPos_;
  // Stored before the early return, so that movement in the air is not added in one lump on the
  // next walking step.
  lastPos_ = p;
  if (!w || !(w->grounded || w->climbing || w->swimming) || !w->moving) return;
  // Only height counts on a ladder and only horizontal movement elsewhere, so slopes do not
  // shorten the stride.
  float moved = w->climbing ? std::fabs(d.y) : std::sqrt(d.x * d.x + d.z * d.z);
  walked_ += moved;
  // With the defaults a stride is 2.2 m, or 2.2 * 1.3 = 2.86 m while canRun is set.
  float stride = stepDistance * (w->canRun ? sprintStrideFactor : 1.0f);
  if (walked_ >= stride) {
    walked_ = 0;
    FootstepSfx();
  }
}
