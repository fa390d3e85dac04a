/*
 * Times a pooled grenade from its activation to its blast. onEnable() re-arms it on each
 * activation, and update() waits out the fuse, then either sends a fatal hit to the grenade's
 * ExplosiveObject or, if it has none, produces the blast itself and gives the grenade back.
 */
#include "player/GrenadeObject.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "player/PelObjectPool.h"
#include "player/PlayAudioAtPos.h"
#include "player/WeaponEffects.h"
#include "player/WeaponHitReceiver.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(GrenadeObject)

void GrenadeObject::describe(eng::ClassBuilder<GrenadeObject>& c) {
  c.field("fuseTimeAmt", &GrenadeObject::fuseTimeAmt, "delay from the throw to the blast")
      .unit("s")
      .range(0, 60);
  c.field("lightMass", &GrenadeObject::lightMass, "mass in missions 4 and 5").unit("kg");
  c.field("normalMass", &GrenadeObject::normalMass, "mass elsewhere").unit("kg");
  c.field("objectPoolIndex", &GrenadeObject::objectPoolIndex, "pool entry the grenade returns to");
}

void GrenadeObject::onEnable() {
  startTime = eng::Time::time();
  detonated = false;
  // The mass is chosen again on each activation, so a reused grenade follows the current LevelNo.
  if (auto* rb = getComponent<eng::Rigidbody>())
    rb->setMass(PlayerPref::LevelNo == 4 || PlayerPref::LevelNo == 5 ? lightMass : normalMass);
  if (!ExplosiveObjectComponent) ExplosiveObjectComponent = gameObject().getComponent("ExplosiveObject");
}

void GrenadeObject::update() {
  if (eng::Time::time() - startTime <= fuseTimeAmt) return;
  if (eng::Component* ex = ExplosiveObjectComponent.get()) {
    // Every frame past the fuse; the first call detonates, later ones change nothing.
    float hp = 0;
    // The hit points are read through reflection by field name; the kind check guards the cast to
    // float. If no such float field is found, hp stays 0.
    if (const eng::FieldDesc* f = ex->componentClass().findField("hitPoints");
        f && f->type && f->type->kind == eng::Kind::Float)
      hp = *static_cast<float*>(f->access(ex));
    WeaponHit fuse;
    // One more than the remaining hit points, so 100 left means 101 damage, enough to use them all
    // up in one hit.
    fuse.damage = hp + 1.0f;
    fuse.byPlayer = fuse.explosion = true;
    WeaponHitReceiver::deliver(ex->gameObject(), "ExplosiveObject", "ApplyDamage", fuse);
    return;
  }
  // The latch keeps the effect, the sound and the return to the pool to one run per activation;
  // onEnable() clears it.
  if (detonated) return;
  // No explosive on this grenade: show the blast here and hand the grenade back.
  detonated = true;
  eng::Vec3 at = transform().position();
  if (auto* fx = eng::World::instance().findObjectOfType<WeaponEffects>()) fx->ExplosionEffect(at);
  if (PlayerPref::IsSoundOn)
    if (auto clip = eng::AudioLibrary::get("explosion"))
      PlayAudioAtPos::PlayClipAt(clip, at, 1, 1, 1, 5, 500);
  if (PelObjectPool* pool = PelObjectPool::instance.get())
    pool->RecyclePooledObj(objectPoolIndex, &gameObject());
  else
    gameObject().setActive(false);
}
