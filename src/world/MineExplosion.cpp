/*
 * Sets a mine on the ground, starts it by contact or by a shot, and runs its explosion and blast
 * as one timed routine. A contact arrives at the trigger child, which hands it to the component on
 * its parent; a shot goes to that main component directly. Both ways set `detonated` before
 * starting Detonate, so a mine goes off once. `triggered` tells Detonate which order to follow,
 * while `audioPlayed` and `blasted_` tell CleanUp how far it has got.
 */
#include "world/MineExplosion.h"

#include <algorithm>
#include <vector>

#include "enemies/CharacterDamage.h"
#include "enemies/LocationDamage.h"
#include "enemies/Sample.h"
#include "mission/GameLayers.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/host/MiniMapMarker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/FPSPlayer.h"
#include "player/PlayAudioAtPos.h"
#include "player/WeaponEffects.h"
#include "profile/PlayerPref.h"
#include "world/ExplosiveObject.h"
#include "mission/AccessibilityHud.h"

TORVANE_REGISTER_COMPONENT(MineExplosion)

void MineExplosion::describe(eng::ClassBuilder<MineExplosion>& c) {
  c.field("explosionDamage", &MineExplosion::explosionDamage, "damage to everything the blast reaches");
  c.field("damageDelay", &MineExplosion::damageDelay, "beep to explosion; explosion to blast when shot")
      .unit("s")
      .range(0, 60);
  c.field("blastForce", &MineExplosion::blastForce, "push per unit of mass").range(0, 10000);
  c.field("explosionFX", &MineExplosion::explosionFX, "explosion clip");
  c.field("beepFx", &MineExplosion::beepFx, "warning beep of a stepped-on mine; empty: none");
  c.field("isRadiusCollider", &MineExplosion::isRadiusCollider, "true on the trigger sphere child");
  c.field("blastMask", &MineExplosion::blastMask, "layer bit mask the blast looks for");
  c.field("initPosMask", &MineExplosion::initPosMask, "layer bit mask of the ground the mine settles on");
  c.field("MMIcon", &MineExplosion::MMIcon, "the mine's mini-map marker");
  c.field("removeDelay", &MineExplosion::removeDelay, "delay from the blast to the mine's removal")
      .unit("s")
      .range(0, 60);
  c.op("ApplyDamage", &MineExplosion::ApplyDamageAmount);
  c.routine("Detonate", &MineExplosion::Detonate);
}

void MineExplosion::awake() {
  WeaponEffectsComponent = ExplosiveObject::playerEffects();
  // The trigger child moves with its parent; settling it separately would pull the sphere away
  // from the mine.
  if (isRadiusCollider) return;
  if (auto* s = gameObject().getComponentInChildren<eng::SphereCollider>(true)) {
    const eng::Vec3 sc = s->transform().lossyScale();
    // The largest scale axis counts, whatever its sign: a sphere of radius 2 scaled (1, 3, -1.5)
    // gives 2 * 3 = 6, and blast then searches 1.5 * 6 = 9 units around the mine.
    radius = s->radius() * std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
  }
  settle();
}

void MineExplosion::settle() {
  eng::Transform& t = transform();
  const eng::Vec3 down = -t.up();
  // Searches along the mine's own down axis, not the world's, so a tilted mine looks for the
  // surface beneath its base. With no hit it stays as placed.
  auto hit = eng::Physics::raycast(t.position(), down, 2.0f, static_cast<eng::LayerMask>(initPosMask),
                                   eng::QueryTriggers::Ignore);
  if (!hit) return;
  // Up axis onto the ground normal, then onto the ground.
  const eng::Vec3 up = t.up();
  const eng::Vec3 axis = glm::cross(up, hit->normal);
  const float s = glm::length(axis);
  // The cross product's length is the sine of the angle, so near 0 there is no usable axis to
  // divide out. From up (0, 1, 0) to a normal of (0.6, 0.8, 0), s is 0.6 and the turn is about 37
  // degrees around (0, 0, -1).
  if (s > 1e-5f) {
    const float deg = eng::math::angleBetween(up, hit->normal);
    t.setRotation(eng::math::angleAxis(deg, axis / s) * t.rotation());
  }
  t.setPosition(hit->point);
}

void MineExplosion::onTriggerEnter(eng::Collider& other) {
  if (!isRadiusCollider || other.isTrigger()) return;
  const int layer = other.gameObject().layer();
  // The player and characters count by layer alone; anything else needs a rigidbody, so plain
  // scenery can't set the mine off.
  if (layer != layers::Player && layer != layers::Characters && !other.attachedRigidbody()) return;
  if (detonated) return;
  detonated = true;
  if (auto* own = getComponent<eng::SphereCollider>()) own->setEnabled(false);
  eng::Object* up = gameObject().parent();
  MineExplosion* mine = up ? up->getComponent<MineExplosion>() : nullptr;
  if (!mine || mine->detonated) return;
  mine->triggered = true;
  mine->detonated = true;
  // Runs on the parent, so the position and sounds Detonate uses are the mine's own. `triggered`
  // has to be set by now because Detonate reads it first.
  mine->startRoutine("Detonate");
}

void MineExplosion::ApplyDamageAmount(float) {
  // Only the main object reacts; a shot into the trigger sphere does nothing.
  if (isRadiusCollider || detonated) return;
  detonated = true;
  if (auto* s = gameObject().getComponentInChildren<eng::SphereCollider>(true)) s->setEnabled(false);
  startRoutine("Detonate");
  startRoutine(CleanUp(), "CleanUp");
}

// With a `damageDelay` of 0.2 s, a stepped-on mine beeps at 0, then explodes and deals its damage
// at 0.2; a shot mine explodes at 0 and deals its damage at 0.2. Removal is scheduled after the
// blast because the routine still needs the object.
eng::Routine MineExplosion::Detonate() {
  if (triggered) {
    if (!beepFx.empty())
      if (auto* src = getComponent<eng::AudioSource>()) src->playOneShot(eng::AudioLibrary::get(beepFx));
    AccessibilityHud::caption("Mine beeping", transform().position());
    eng::RunReport::set("events.mine_beep", static_cast<double>(eng::Time::timeSinceLevelLoad()));
    co_await eng::WaitForSeconds{damageDelay};
  }
  const eng::Vec3 at = transform().position();
  explode(at);
  if (!triggered) co_await eng::WaitForSeconds{damageDelay};
  blast(at);
  ExplosiveObject::releaseMarks(gameObject());
  eng::World::instance().destroy(&gameObject(), removeDelay);
}

void MineExplosion::explode(const eng::Vec3& at) {
  if (WeaponEffects* fx = WeaponEffectsComponent.get()) fx->ExplosionEffect(at);
  ExplosiveObject::shakeView(at);
  if (eng::MiniMapMarker* m = MMIcon.get(); m && PlayerPref::is_apply_chang) {
    m->remove();
    eng::World::instance().destroy(&m->gameObject(), 1.0f);
  }
  ExplosiveObject::showModel(gameObject(), false);
  // A positional one-shot: the sound outlives the mine, which is removed right after its blast.
  const float ts = eng::Time::timeScale();
  // Pitch follows the time scale, so slow motion deepens the sound: 0.75 to 1 at normal speed,
  // 0.375 to 0.5 at half speed.
  const float pitch = eng::Random::Range(0.75f * ts, ts);
  eng::AudioSource* src = getComponent<eng::AudioSource>();
  const float vol = src ? src->volume : 1.0f;
  const eng::AudioClipPtr clip = eng::AudioLibrary::get(explosionFX);
  if (!PlayAudioAtPos::PlayClipAt(clip, at, vol, 1.0f, pitch, src ? src->minDistance : 2.0f,
                                  src ? src->maxDistance : 120.0f) &&
      src) {
    src->pitch = pitch;  // no pool in the scene: its own source, cut if the mine goes first
    src->playOneShot(clip);
  }
  // Set even when no sound was played, because CleanUp waits for this flag and would otherwise
  // keep looping.
  audioPlayed = true;
  eng::RunReport::set("events.mine_explosion", static_cast<double>(eng::Time::timeSinceLevelLoad()));
}

// A box collider wins over the others; failing that, the first solid one is taken. If this is
// null, blast damages nothing, since its line must end on this collider.
eng::Collider* MineExplosion::ownCollider() const {
  if (auto* b = getComponent<eng::BoxCollider>()) return b;
  for (auto* c : gameObject().getComponents<eng::Collider>())
    if (!c->isTrigger()) return c;
  return nullptr;
}

void MineExplosion::blast(const eng::Vec3& at) {
  eng::Collider* own = ownCollider();
  const auto mask = static_cast<eng::LayerMask>(blastMask);
  const auto found = eng::Physics::overlapSphere(at, 1.5f * radius, mask, eng::QueryTriggers::Ignore);
  // Damage dealt in the loop can affect objects later in the list, so they are held as refs and
  // checked again before use.
  std::vector<eng::Ref<eng::Collider>> colliders(found.begin(), found.end());
  // The mine's own collider stands between it and anything, so the line starts at the collider
  // and must end on the mine.
  const eng::Vec3 target = own ? own->bounds().center : at;
  for (auto& ref : colliders) {
    eng::Collider* col = ref.get();
    if (!col || &col->transform() == &transform()) continue;
    auto hit = eng::Physics::linecast(col->bounds().center, target, mask, eng::QueryTriggers::Ignore);
    // Anything on the mask in between shields the collider completely. The mine's own layer has to
    // be in `blastMask` too, or the line can't end on it.
    if (!hit || hit->collider != own) continue;
    eng::Object& obj = col->gameObject();
    const WeaponHit blastHit{explosionDamage, eng::Vec3(0), at, nullptr, false, true, nullptr, 0};
    switch (obj.layer()) {
      case layers::Default:
        for (const char* receiver : {"BreakableObject", "ExplosiveObject", "MineExplosion", "AppleFall"})
          if (WeaponHitReceiver::deliver(obj, receiver, "ApplyDamage", blastHit)) break;
        break;
      case layers::Player:
        if (auto* p = obj.getComponent<FPSPlayer>()) p->ApplyDamage(explosionDamage, nullptr, false);
        break;
      case layers::BlastProof:
        break;
      case layers::Characters:
        // Zombies as well as armed characters: a mine makes no difference between them.
        if (auto* s = obj.getComponent<Sample>()) s->applyDamage(explosionDamage);
        if (auto* cd = obj.getComponent<CharacterDamage>())
          cd->ApplyDamage(explosionDamage, eng::Vec3(0), at, nullptr, false, true, nullptr, 0);
        if (auto* ld = obj.getComponent<LocationDamage>())
          ld->ApplyDamage(explosionDamage, eng::Vec3(0), at, nullptr, false, true);
        break;
      default:
        break;
    }
    // Scaling the impulse by mass gives light and heavy bodies the same change of speed: 15 * 2 on
    // a mass of 2 and 15 * 10 on a mass of 10 both come to 15, before any falloff.
    if (eng::Collider* c = ref.get())
      if (auto* rb = c->gameObject().getComponent<eng::Rigidbody>())
        rb->addExplosionForce(blastForce * rb->mass(), at, radius, 3.0f, eng::ForceMode::Impulse);
  }
  // Switched off only after the loop, since each line of sight above has to end on it.
  if (own) own->setEnabled(false);
  blasted_ = true;
}

eng::Routine MineExplosion::CleanUp() {
  // A shot mine: once its blast is done and its own source is quiet, it goes.
  for (;;) {
    eng::AudioSource* s = getComponent<eng::AudioSource>();
    // Detonate sets both flags, so it has to be started alongside this routine. Without an audio
    // source the flags alone decide.
    if (audioPlayed && blasted_ && (!s || !s->isPlaying())) break;
    co_await eng::WaitForSeconds{0.5f};
  }
  ExplosiveObject::releaseMarks(gameObject());
  eng::World::instance().destroy(&gameObject());
}
