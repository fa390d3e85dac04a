/*
 * Shows what a shot does to the surface it strikes. The tag of the struck object goes through
 * surfaceFor, whose answer names a particle group, a set of sounds and the marks for bullets and
 * for melee. ImpactEffects uses the first two, and BulletMarks takes the marks from the object
 * pool. The particle groups are shared and are moved to each new hit rather than created for it.
 * Impacts and tracers both re-aim fresh particles through the one buffer activeParticles_, which
 * awake must size first.
 */
#include "player/WeaponEffects.h"

#include "mission/GameLayers.h"
#include <algorithm>
#include <cmath>

#include "player/FPSRigidBodyWalker.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "player/FadeOutDecals.h"
#include "player/PelObjectPool.h"
#include "player/PlayAudioAtPos.h"
#include "player/PlayerWeapons.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(WeaponEffects)

namespace {
constexpr int kParticleBuffer = 256;  // re-aim buffer, reused for every impact
}  // namespace

void WeaponEffects::describe(eng::ClassBuilder<WeaponEffects>& c) {
  c.field("dirtImpact", &WeaponEffects::dirtImpact, "particle group for dirt");
  c.field("metalImpact", &WeaponEffects::metalImpact, "metal (and any untagged surface)");
  c.field("woodImpact", &WeaponEffects::woodImpact, "particle group for wood");
  c.field("waterImpact", &WeaponEffects::waterImpact, "particle group for water");
  c.field("glassImpact", &WeaponEffects::glassImpact, "particle group for glass");
  c.field("fleshImpact", &WeaponEffects::fleshImpact, "particle group for flesh");
  c.field("stoneImpact", &WeaponEffects::stoneImpact, "particle group for stone");
  c.field("explosion", &WeaponEffects::explosion, "the shared explosion particle group");
  c.field("npcTracerParticles", &WeaponEffects::npcTracerParticles, "tracers of the characters' shots");
  c.field("playerTracerParticles", &WeaponEffects::playerTracerParticles, "tracers of the player's shots");
  c.field("bubbleParticles", &WeaponEffects::bubbleParticles, "bubbles of shots under water");
  c.field("dirtMarksID", &WeaponEffects::dirtMarksID, "object pool entries of the dirt mark variants");
  c.field("metalMarksID", &WeaponEffects::metalMarksID, "object pool entries of the metal mark variants");
  c.field("woodMarksID", &WeaponEffects::woodMarksID, "object pool entries of the wood mark variants");
  c.field("glassMarksID", &WeaponEffects::glassMarksID, "object pool entries of the glass mark variants");
  c.field("stoneMarksID", &WeaponEffects::stoneMarksID, "object pool entries of the stone mark variants");
  c.field("dirtMarksMeleeID", &WeaponEffects::dirtMarksMeleeID,
          "object pool entries of the dirt marks of melee hits");
  c.field("metalMarksMeleeID", &WeaponEffects::metalMarksMeleeID,
          "object pool entries of the metal marks of melee hits");
  c.field("woodMarksMeleeID", &WeaponEffects::woodMarksMeleeID,
          "object pool entries of the wood marks of melee hits");
  c.field("defaultImpactSounds", &WeaponEffects::defaultImpactSounds,
          "audio library clips of a hit on any other surface");
  c.field("metalImpactSounds", &WeaponEffects::metalImpactSounds, "clips of a hit on metal");
  c.field("woodImpactSounds", &WeaponEffects::woodImpactSounds, "clips of a hit on wood");
  c.field("waterImpactSounds", &WeaponEffects::waterImpactSounds, "clips of a hit on water");
  c.field("glassImpactSounds", &WeaponEffects::glassImpactSounds, "clips of a hit on glass");
  c.field("fleshImpactSounds", &WeaponEffects::fleshImpactSounds, "clips of a hit on flesh");
  c.field("stoneImpactSounds", &WeaponEffects::stoneImpactSounds, "clips of a hit on stone");
  c.field("defaultImpactSoundsMelee", &WeaponEffects::defaultImpactSoundsMelee,
          "clips of a melee hit on any other surface");
  c.field("metalImpactSoundsMelee", &WeaponEffects::metalImpactSoundsMelee, "clips of a melee hit on metal");
  c.field("woodImpactSoundsMelee", &WeaponEffects::woodImpactSoundsMelee, "clips of a melee hit on wood");
  c.field("fleshImpactSoundsMelee", &WeaponEffects::fleshImpactSoundsMelee, "clips of a melee hit on flesh");
  c.field("stoneImpactSoundsMelee", &WeaponEffects::stoneImpactSoundsMelee, "clips of a melee hit on stone");
  c.field("hitVolumeAmt", &WeaponEffects::hitVolumeAmt, "volume factor of the hit clips");
  c.field("markOffset", &WeaponEffects::markOffset, "a mark sits this far off the surface").unit("m");
  c.field("fleshPullBack", &WeaponEffects::fleshPullBack, "flesh bursts show this much toward the camera")
      .unit("m");
}

void WeaponEffects::awake() {
  if (!weaponObj) weaponObj = &gameObject();
  PlayerWeaponsComponent = getComponent<PlayerWeapons>();
  // getParticles is told it may write kParticleBuffer entries, so the buffer must have that size
  // before the first effect.
  activeParticles_.resize(kParticleBuffer);
  // The walker is found through the player object. Without one, BulletTracers draws every shot as
  // if above water.
  if (PlayerWeapons* pw = PlayerWeaponsComponent.get())
    if (eng::Object* p = pw->playerObj.get()) FPSWalkerComponent = p->getComponent<FPSRigidBodyWalker>();
}

// The one place where a tag gets its meaning. The second value says whether the particles are
// re-aimed along the surface normal; the last two are the marks of bullets and of melee hits.
WeaponEffects::Surface WeaponEffects::surfaceFor(std::string_view tag) {
  if (tag == "Dirt") return {Group::Dirt, true, Sounds::Default, Marks::Dirt, Marks::DirtMelee};
  if (tag == "Metal") return {Group::Metal, true, Sounds::Metal, Marks::Metal, Marks::MetalMelee};
  if (tag == "Wood") return {Group::Wood, true, Sounds::Wood, Marks::Wood, Marks::WoodMelee};
  if (tag == "Water") return {Group::Water, false, Sounds::Water, Marks::None, Marks::None};
  if (tag == "Glass") return {Group::Glass, false, Sounds::Glass, Marks::Glass, Marks::Glass};
  if (tag == "Flesh") return {Group::Flesh, false, Sounds::Flesh, Marks::None, Marks::None};
  // Stone borrows the melee marks of dirt, having no set of its own.
  if (tag == "Stone") return {Group::Stone, true, Sounds::Stone, Marks::Stone, Marks::DirtMelee};
  // An untagged or unknown surface gives metal particles as they come, without re-aiming, but
  // default sounds and dirt marks.
  return {Group::Metal, false, Sounds::Default, Marks::Dirt, Marks::DirtMelee};
}

eng::Object* WeaponEffects::groupObject(Group g) const {
  switch (g) {
    case Group::Dirt:
      return dirtImpact.get();
    case Group::Metal:
      return metalImpact.get();
    case Group::Wood:
      return woodImpact.get();
    case Group::Water:
      return waterImpact.get();
    case Group::Glass:
      return glassImpact.get();
    case Group::Flesh:
      return fleshImpact.get();
    case Group::Stone:
      return stoneImpact.get();
  }
  return nullptr;
}

// Water and glass have a single set, so a melee hit on them sounds like a bullet.
const std::vector<std::string>& WeaponEffects::soundArray(Sounds s, bool melee) const {
  switch (s) {
    case Sounds::Default:
      return melee ? defaultImpactSoundsMelee : defaultImpactSounds;
    case Sounds::Metal:
      return melee ? metalImpactSoundsMelee : metalImpactSounds;
    case Sounds::Wood:
      return melee ? woodImpactSoundsMelee : woodImpactSounds;
    case Sounds::Water:
      return waterImpactSounds;
    case Sounds::Glass:
      return glassImpactSounds;
    case Sounds::Flesh:
      return melee ? fleshImpactSoundsMelee : fleshImpactSounds;
    case Sounds::Stone:
      return melee ? stoneImpactSoundsMelee : stoneImpactSounds;
  }
  return defaultImpactSounds;
}

const std::vector<int>& WeaponEffects::markArray(Marks m) const {
  // Static because a reference to it is returned and has to outlive the call. Its emptiness tells
  // BulletMarks to place nothing.
  static const std::vector<int> none;
  switch (m) {
    case Marks::None:
      return none;
    case Marks::Dirt:
      return dirtMarksID;
    case Marks::Metal:
      return metalMarksID;
    case Marks::Wood:
      return woodMarksID;
    case Marks::Glass:
      return glassMarksID;
    case Marks::Stone:
      return stoneMarksID;
    case Marks::DirtMelee:
      return dirtMarksMeleeID;
    case Marks::MetalMelee:
      return metalMarksMeleeID;
    case Marks::WoodMelee:
      return woodMarksMeleeID;
  }
  return none;
}

// The order of the tests matters: several projectiles are checked before automatic fire, so an
// automatic weapon with pellets gets 0.2, not 0.8. Pellets are kept low because each one plays its
// own sound.
float WeaponEffects::impactVolume(const WeaponBehavior* w, bool npcAttack) {
  if (npcAttack || !w || w->melee.meleeActive) return 1.0f;
  if (w->projectileCount >= 2) return 0.2f;
  if (!w->semiAuto && w->melee.meleeSwingDelay == 0) return 0.8f;
  return 1.0f;
}

// Turns the particles just emitted toward the surface normal. It must run right after the emit,
// since it takes the last count entries to be the new ones.
void WeaponEffects::EmitRotatedParticle(eng::ParticleSystem& ps, const eng::Vec3& normal, int count) {
  int alive = ps.getParticles(activeParticles_.data(), kParticleBuffer);
  // With 40 alive and 10 just emitted, entries 30 to 39 are changed. If fewer are alive than were
  // asked for, the start is held at 0.
  int first = std::max(0, alive - count);
  float speed = std::max(ps.startSpeed.x, ps.startSpeed.y);
  for (int i = first; i < alive; ++i) {
    // About half fly at 0.1 to 1 times the start speed and the rest at 1.25 to 1.75, which gives a
    // burst with a slow core and fast sparks.
    float f = eng::Random::value() < 0.5f ? eng::Random::Range(0.1f, 1.0f)
                                          : 1.0f + eng::Random::Range(0.25f, 0.75f);
    activeParticles_[i].velocity = normal * speed * f;
  }
  // The buffer is a copy, so the new velocities take effect only once written back.
  ps.setParticles(activeParticles_.data(), alive);
}

bool WeaponEffects::ImpactEffects(eng::Collider* hitcol, const eng::Vec3& hitPoint, bool NpcAttack,
                                  bool meleeAttack, const eng::Vec3& rayNormal) {
  // Looked up again on each impact, as the player may have changed weapon since the last one, and
  // the volume depends on it.
  if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) WeaponBehaviorComponent = pw->current();
  std::string tag = hitcol ? hitcol->gameObject().tag() : std::string();
  Surface s = surfaceFor(tag);
  rotateParticle = s.reaim;
  const auto& sounds = soundArray(s.sounds, meleeAttack);
  if (!sounds.empty() && !sounds[0].empty())
    hitSound = sounds[eng::Random::Range(0, static_cast<int>(sounds.size()))];
  ++impactsShown;
  // Indexed by the value of the group, so the names must stay in the order of the Group
  // enumeration.
  static const char* kNames[] = {"dirt", "metal", "wood", "water", "glass", "flesh", "stone"};
  lastImpactGroup = kNames[static_cast<int>(s.group)];
  if (eng::Object* g = groupObject(s.group)) {
    g->setActive(true);
    g->transform().setPosition(hitPoint);
    // Normalizing a zero normal would give an invalid rotation, so such a hit is treated as lying
    // on level ground.
    eng::Vec3 n = glm::length(rayNormal) > 0 ? glm::normalize(rayNormal) : eng::Vec3(0, 1, 0);
    // The up vector must not run along the normal. On floors and ceilings, where the vertical part
    // exceeds 0.9, the z axis stands in for it.
    g->transform().setRotation(
        eng::math::lookRotation(n, std::fabs(n.y) > 0.9f ? eng::Vec3(0, 0, 1) : eng::Vec3(0, 1, 0)));
    for (eng::ParticleSystem* ps : g->getComponentsInChildren<eng::ParticleSystem>(true)) {
      // A group with a rate near zero still emits one particle, so no hit goes unseen.
      int count = std::max(1, static_cast<int>(std::lround(ps->emissionRate)));
      ps->emit(count);
      if (rotateParticle) EmitRotatedParticle(*ps, n, count);
    }
  }
  // Melee is passed in the place of a character's attack, as both play at full volume.
  float vol = impactVolume(WeaponBehaviorComponent.get(), NpcAttack || meleeAttack);
  lastVolume = vol * hitVolumeAmt;
  if (PlayerPref::IsSoundOn && !hitSound.empty()) {
    ++soundsPlayed;
    if (auto clip = eng::AudioLibrary::get(hitSound))
      PlayAudioAtPos::PlayClipAt(clip, hitPoint, lastVolume, 1, 1, 3, 500);
  }
  return true;
}

// Leaves a lasting mark, or quietly none if the surface refuses it, has no variants, or the pool
// has nothing to give.
void WeaponEffects::BulletMarks(const eng::RaycastHit& hit, bool meleeAttack) {
  if (!hit.collider) return;
  eng::Object& o = hit.collider->gameObject();
  if (o.layer() == layers::NoMarks || o.layer() == layers::Characters) return;
  for (const char* t : {"NoHitMark", "PickUp", "Flesh", "Usable", "Water"})
    if (o.compareTag(t)) return;
  Surface s = surfaceFor(o.tag());
  const auto& ids = markArray(meleeAttack ? s.meleeMarks : s.marks);
  if (ids.empty()) return;
  markObjID = ids[eng::Random::Range(0, static_cast<int>(ids.size()))];
  PelObjectPool* pool = PelObjectPool::instance.get();
  if (!pool) return;
  // Lifted off the surface by markOffset, since a mark in the same plane would flicker against it.
  eng::Object* mark =
      pool->SpawnPooledObj(markObjID, hit.point + hit.normal * markOffset, eng::Quat(1, 0, 0, 0));
  if (!mark) return;
  if (mark->transform().childCount() > 0) {
    eng::Transform& quad = mark->transform().child(0);
    // The quad's up axis becomes the surface normal. The forward reference is the y axis on walls
    // and the z axis on floors, so it never lines up with that normal.
    quad.setRotation(eng::math::lookRotation(
        std::fabs(hit.normal.y) > 0.9f ? eng::Vec3(0, 0, 1) : eng::Vec3(0, 1, 0), hit.normal));
  }
  // Attach to what was hit so the mark moves with it, keeping the mark's own size.
  eng::Vec3 own = mark->transform().localScale();
  // Both scales are read before parenting, which may rewrite the mark's local scale.
  eng::Vec3 ps = o.transform().lossyScale();
  mark->transform().setParent(&o.transform(), true);
  // Divides out the scale of the struck object: a mark of 0.2 on an object scaled by 2 gets 0.1
  // and still appears as 0.2. An axis with scale 0 keeps the mark's own value, avoiding a division
  // by zero.
  eng::Vec3 corrected{ps.x != 0 ? own.x / ps.x : own.x, ps.y != 0 ? own.y / ps.y : own.y,
                      ps.z != 0 ? own.z / ps.z : own.z};
  mark->transform().setLocalScale(corrected);
  if (auto* fade = mark->getComponent<FadeOutDecals>()) {
    // Gives the fading mark the pool's object as its parentObj, unless it already has one.
    if (!fade->parentObj) fade->parentObj = &pool->gameObject();
    fade->InitializeDecal();
  }
  ++marksPlaced;
}

// Draws the path of a shot, for the player and for other characters alike; isPlayer only chooses
// the particle system.
void WeaponEffects::BulletTracers(const eng::Vec3& direction, const eng::Vec3& position, float tracerDist,
                                  float tracerDistSwim, bool isPlayer) {
  eng::ParticleSystem* tracer = isPlayer ? playerTracerParticles.get() : npcTracerParticles.get();
  FPSRigidBodyWalker* w = FPSWalkerComponent.get();
  eng::Vec3 d = glm::length(direction) > 0 ? glm::normalize(direction) : eng::Vec3(0, 0, 1);
  // This is the player's own state, so while the player is under water the shots of other
  // characters leave bubbles too.
  if (w && w->holdingBreath) {
    eng::ParticleSystem* b = bubbleParticles.get();
    if (!b) return;
    // Bubbles start tracerDistSwim behind the given position, while tracers start tracerDist ahead
    // of it.
    b->transform().setPosition(position - d * tracerDistSwim);
    b->transform().setRotation(eng::math::lookRotation(d));
    b->emit(std::max(1, static_cast<int>(std::lround(b->emissionRate))));
    ++tracersDrawn;
    return;
  }
  if (!tracer) return;
  tracer->transform().setPosition(position + d * tracerDist);
  tracer->transform().setRotation(eng::math::lookRotation(d));
  int count = std::max(1, static_cast<int>(std::lround(tracer->emissionRate)));
  tracer->emit(count);
  int alive = tracer->getParticles(activeParticles_.data(), kParticleBuffer);
  float speed = std::max(tracer->startSpeed.x, tracer->startSpeed.y);
  // As with impacts, only the newest entries are changed, but all of them get the same speed and
  // direction so that the streak stays straight.
  for (int i = std::max(0, alive - count); i < alive; ++i) activeParticles_[i].velocity = d * speed;
  tracer->setParticles(activeParticles_.data(), alive);
  ++tracersDrawn;
}

// Reuses a single particle group, moving it to the latest blast before it bursts. The mission flag
// is set first, so it is raised even when no group is assigned.
void WeaponEffects::ExplosionEffect(const eng::Vec3& position) {
  // Marks that an explosion has happened in this mission (the flag is read by nothing).
  PlayerPref::isGarnadeThrough = true;
  eng::Object* e = explosion.get();
  if (!e) return;
  e->setActive(true);
  e->transform().setPosition(position);
  for (eng::ParticleSystem* ps : e->getComponentsInChildren<eng::ParticleSystem>(true))
    ps->emit(std::max(1, static_cast<int>(std::lround(ps->emissionRate))));
}
