/*
 * Holds the steps that pick-ups call on their way from being found to being taken. Finding the
 * player or the inventory goes through the main camera's CameraControl first and falls back to a
 * scene search. remove() ties the rest together: it reports the pick-up, detaches the pooled marks
 * and arrows, and then recycles or destroys the object. The sound counter is shared by the whole
 * process until resetCounters() clears it.
 */
#include "player/PickupItem.h"

#include <cstdio>

#include "platform/audio/AudioLibrary.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/ArrowObject.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"
#include "player/FadeOutDecals.h"
#include "player/PelObjectPool.h"
#include "player/PlayAudioAtPos.h"
#include "player/PlayerWeapons.h"

namespace {
int g_sounds = 0;

// Null without a main camera or without a CameraControl on it; both callers then use their
// fallback search.
CameraControl* cameraControl() {
  eng::Camera* cam = eng::Camera::main();
  return cam ? cam->gameObject().getComponent<CameraControl>() : nullptr;
}
}  // namespace

PickupItem* PickupItem::findUp(eng::Object& obj) {
  for (eng::Object* o = &obj; o; o = o->parent())
    for (auto& c : o->components())
      if (auto* p = dynamic_cast<PickupItem*>(c.get()); p && c->enabled()) return p;
  return nullptr;
}

FPSPlayer* PickupItem::player() {
  if (CameraControl* cc = cameraControl())
    if (eng::Object* p = cc->playerObj.get())
      if (auto* f = p->getComponent<FPSPlayer>()) return f;
  eng::Object* p = eng::World::instance().find("FPS Player");
  return p ? p->getComponent<FPSPlayer>() : nullptr;
}

PlayerWeapons* PickupItem::inventory() {
  if (CameraControl* cc = cameraControl())
    if (eng::Object* w = cc->weaponObj.get())
      if (auto* inv = w->getComponent<PlayerWeapons>()) return inv;
  return eng::World::instance().findObjectOfType<PlayerWeapons>();
}

// Pairs each collider on the player object itself with each one found in the pick-up's hierarchy.
// Nothing happens while the player is missing or inactive.
void PickupItem::ignorePlayer(eng::Object& pickup) {
  FPSPlayer* p = player();
  if (!p || !p->gameObject().activeInHierarchy()) return;
  for (auto* pc : p->gameObject().getComponents<eng::Collider>())
    for (auto* c : pickup.getComponentsInChildren<eng::Collider>(true))
      eng::Physics::ignoreCollision(*pc, *c, true);
}

void PickupItem::playSound(const std::string& clip, const eng::Vec3& at) {
  if (clip.empty()) return;
  auto c = eng::AudioLibrary::get(clip);
  if (!c) return;
  PlayAudioAtPos::PlayClipAt(c, at, 0.75f, 1.0f, 1.0f, 1.0f, 500.0f);
  ++g_sounds;
  eng::RunReport::set("pickups.sounds", g_sounds);
}

void PickupItem::freePooledObjects(eng::Object& pickup) {
  for (FadeOutDecals* d : pickup.getComponentsInChildren<FadeOutDecals>(true)) {
    eng::Object& mark = d->gameObject();
    eng::Object* home = d->parentObj.get();
    if (!home && PelObjectPool::instance) home = &PelObjectPool::instance->gameObject();
    // The mark goes to its own parentObj, else to the pool, else to the scene root. It has to
    // leave the pick-up first, or it would be destroyed along with it.
    mark.transform().setParent(home ? &home->transform() : nullptr, true);
    mark.setActive(false);
  }
  ArrowObject::releaseArrowsIn(pickup);
}

void PickupItem::reportTaken(const eng::Object& pickup) {
  char when[32];
  std::snprintf(when, sizeof when, "taken at %.2f s", eng::Time::timeSinceLevelLoad());
  eng::RunReport::set("pickups." + pickup.name(), std::string(when));
}

void PickupItem::remove(eng::Object& pickup, int poolIndex) {
  // The report needs the object's name, so it comes before the object is given up.
  reportTaken(pickup);
  freePooledObjects(pickup);
  // Index 0 can mean "not pooled" because that entry belongs to the sound emitters. A non-zero
  // index in a scene without a pool falls through to destroy().
  if (poolIndex != 0)
    if (PelObjectPool* pool = PelObjectPool::instance.get()) {
      pool->RecyclePooledObj(poolIndex, &pickup);
      return;
    }
  eng::World::instance().destroy(&pickup);
}

int PickupItem::soundsPlayed() {
  return g_sounds;
}
void PickupItem::resetCounters() {
  g_sounds = 0;
}
