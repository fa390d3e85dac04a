/*
 * Flies an arrow, sticks it to what it strikes, deals the damage and brings it back to the pool.
 * InitializeProjectile resets a pooled arrow and launched sets the pull; update then casts a ray
 * ahead each frame until HitTarget accepts a hit. From there hit stays true while update follows
 * the anchor, calls drop when the struck object goes, and calls recycle when the wait is over. A
 * dropped arrow has both hit and falling set, while one in flight has neither.
 */
#include "player/ArrowObject.h"

#include "mission/GameLayers.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/AmmoPickup.h"
#include "player/FPSPlayer.h"
#include "player/PelObjectPool.h"
#include "player/PickupItem.h"
#include "player/WeaponEffects.h"
#include "player/WeaponHitReceiver.h"

TORVANE_REGISTER_COMPONENT(ArrowObject)

namespace {

eng::Transform* poolTransform() {
  PelObjectPool* pool = PelObjectPool::instance.get();
  return pool ? &pool->transform() : nullptr;
}
}  // namespace

void ArrowObject::describe(eng::ClassBuilder<ArrowObject>& c) {
  c.field("damage", &ArrowObject::damage, "base damage").range(0, 10000);
  c.field("damageAdd", &ArrowObject::damageAdd, "extra damage at full pull").range(0, 10000);
  c.field("force", &ArrowObject::force, "impulse on a struck rigid body");
  c.field("hitCheckDist", &ArrowObject::hitCheckDist, "look-ahead distance at no pull")
      .unit("m")
      .range(0.01, 10);
  c.field("rayMask", &ArrowObject::rayMask, "layers the look-ahead ray can hit");
  c.field("waitDuration", &ArrowObject::waitDuration, "how long a stuck arrow stays")
      .unit("s")
      .range(0, 3600);
  c.field("objectPoolIndex", &ArrowObject::objectPoolIndex, "pool entry it returns to").range(0, 64);
  c.field("scale", &ArrowObject::scale, "the arrow's scale");
  c.field("initialColSize", &ArrowObject::initialColSize, "box collider size in flight").unit("m");
  c.field("sinkDepth", &ArrowObject::sinkDepth, "distance from a body part's centre it sits").unit("m");
  c.op("InitializeProjectile", &ArrowObject::InitializeProjectile);
  c.op("DeleteEmptyObj", &ArrowObject::DeleteEmptyObj);
}

// Fetches just the handles that are empty, so InitializeProjectile can call it again and find a
// player that did not exist at awake.
void ArrowObject::gatherParts() {
  if (!myRigidbody) myRigidbody = getComponent<eng::Rigidbody>();
  if (!myBoxCol) myBoxCol = getComponent<eng::BoxCollider>();
  if (!myMeshRenderer) myMeshRenderer = gameObject().getComponentInChildren<eng::MeshRenderer>(true);
  if (!AmmoPickupComponent) AmmoPickupComponent = getComponent<AmmoPickup>();
  if (!FPSPlayerComponent) FPSPlayerComponent = PickupItem::player();
}

void ArrowObject::awake() {
  gatherParts();
}

void ArrowObject::InitializeProjectile() {
  gatherParts();
  hit = falling = anchored_ = false;
  // No collecting in flight: HitTarget switches the pick-up on again.
  if (AmmoPickup* a = AmmoPickupComponent.get()) a->setEnabled(false);
  setVisible(false);
  if (eng::BoxCollider* b = myBoxCol.get()) {
    b->setSize(initialColSize);
    b->setIsTrigger(true);
  }
  startTime = eng::Time::time();
  if (eng::Rigidbody* rb = myRigidbody.get()) rb->setIsKinematic(false);
  gameObject().setTag("Untagged");
  DeleteEmptyObj();
  // Local scale depends on the parent, so it is set after DeleteEmptyObj has moved the arrow under
  // the pool.
  transform().setLocalScale(scale);
}

void ArrowObject::setVisible(bool on) {
  // The shaft, the head and the fletching are drawn together.
  for (auto* m : gameObject().getComponentsInChildren<eng::MeshRenderer>(true)) m->setEnabled(on);
}

void ArrowObject::launched(float pullStrength, int poolIndex, float delayBeforeVisible) {
  // At half pull the default 20 adds 10, for 60 damage in all.
  damageAddAmt = damageAdd * pullStrength;
  velFactor = pullStrength;
  objectPoolIndex = poolIndex;
  visibleDelay = delayBeforeVisible;
}

// Also runs on arrows that have no anchor. Clearing anchored_ together with the handle keeps
// update from reading the missing anchor as a removed body.
void ArrowObject::DeleteEmptyObj() {
  transform().setParent(poolTransform(), true);
  if (eng::Object* anchor = emptyObject.get()) eng::World::instance().destroy(anchor);
  emptyObject.reset();
  anchored_ = false;
}

void ArrowObject::update() {
  const float now = eng::Time::time();
  if (!hit) {
    if (now - startTime > visibleDelay) setVisible(true);
    // Stronger pulls look further ahead: by default 0.4 m at no pull, 1.0 m at half and 1.6 m at
    // full.
    const float len = hitCheckDist + hitCheckDist * 3.0f * velFactor;
    if (auto h = eng::Physics::raycast(transform().position(), transform().forward(), len,
                                       static_cast<eng::LayerMask>(rayMask), eng::QueryTriggers::Ignore))
      HitTarget(*h);
    // Turns the arrow along its path. hit is tested again because HitTarget may just have stuck
    // it; a near-zero velocity has no direction to normalise.
    if (!hit && !falling)
      if (eng::Rigidbody* rb = myRigidbody.get(); rb && glm::length(rb->velocity()) > 0.01f)
        transform().setRotation(eng::math::lookRotation(glm::normalize(rb->velocity())));
    return;
  }
  // Counted from the strike and tested before falling, so a dropped arrow is recycled on the same
  // clock; the drop does not restart it.
  if (now - hitTime > waitDuration) {
    recycle();
    return;
  }
  if (falling) return;
  // A disabled or inactive collider counts as gone too, which also covers struck objects that got
  // no anchor.
  eng::Collider* col = hitCol.get();
  bool struckGone = !col || !col->enabled() || !col->gameObject().activeInHierarchy();
  if (anchored_ && !emptyObject) struckGone = true;  // the struck body was removed
  if (struckGone) {
    drop();
    return;
  }
  followAnchor();
}

void ArrowObject::followAnchor() {
  eng::Object* anchor = emptyObject.get();
  if (!anchored_ || !anchor) return;
  const eng::Transform& a = anchor->transform();
  transform().setPositionAndRotation(a.position(), a.rotation() * anchorRotation_);
}

void ArrowObject::HitTarget(const eng::RaycastHit& h) {
  // A refused hit, on the player's own parts or another arrow, leaves this one flying.
  if (hit || !h.collider) return;
  eng::Object& struck = h.collider->gameObject();
  FPSPlayer* player = FPSPlayerComponent.get();
  if (player && struck.transform().isChildOf(player->transform())) return;
  if (struck.getComponent<ArrowObject>()) return;

  hitCol = h.collider;
  // Kinematic, so physics no longer moves the stuck arrow; drop undoes this.
  if (eng::Rigidbody* rb = myRigidbody.get()) rb->setIsKinematic(true);
  gameObject().setTag("Usable");
  // Twice as wide and high but no longer: 0.05 x 0.05 x 0.6 becomes 0.1 x 0.1 x 0.6 until
  // InitializeProjectile restores it.
  if (eng::BoxCollider* b = myBoxCol.get())
    b->setSize({initialColSize.x * 2, initialColSize.y * 2, initialColSize.z});
  if (AmmoPickup* a = AmmoPickupComponent.get()) a->setEnabled(true);
  transform().setPosition(h.point);

  eng::Rigidbody* body = h.collider->attachedRigidbody();
  if (!body)
    if (eng::Object* parent = struck.parent()) body = parent->getComponent<eng::Rigidbody>();
  if (body && !body->isKinematic()) body->addForce(transform().forward() * force, eng::ForceMode::Impulse);

  // Must precede the anchor, since a character hit moves the arrow and the anchor takes its final
  // position.
  strike(struck, h);

  // Characters move and bodies tumble: anchor on them so the arrow goes along.
  if (body || struck.layer() == layers::Characters) {
    eng::Object* anchor = eng::World::instance().createEmpty("ArrowAnchor", &struck.transform());
    anchor->transform().setPositionAndRotation(transform().position(), struck.transform().rotation());
    emptyObject = anchor;
    // The arrow's rotation as seen from the anchor; followAnchor multiplies it back on, so the
    // arrow turns with the body.
    anchorRotation_ = glm::inverse(anchor->transform().rotation()) * transform().rotation();
    anchored_ = true;
    // Outlives the arrow's wait by a second, so that the anchor's own expiry is not taken for the
    // struck body's removal.
    eng::World::instance().destroy(anchor, waitDuration + 1.0f);
  }
  if (auto* fx = eng::World::instance().findObjectOfType<WeaponEffects>())
    fx->ImpactEffects(h.collider, h.point, false, true, h.normal);
  hitTime = eng::Time::time();
  hit = true;
  eng::RunReport::set("arrows.last_hit", struck.name());
  eng::RunReport::set("arrows.last_damage", static_cast<double>(damageAmount()));
}

void ArrowObject::strike(eng::Object& struck, const eng::RaycastHit& h) {
  const float amount = damageAmount();
  const eng::Vec3 dir = transform().forward();
  eng::Camera* cam = eng::Camera::main();
  const eng::Vec3 camPos = cam ? cam->transform().position() : transform().position();
  bool damaged = false;
  const WeaponHit hit{amount, dir, camPos, &transform(), true, false, nullptr, 0};
  auto hand = [&hit](eng::Object& target, const char* receiver, const char* operation) {
    return WeaponHitReceiver::deliver(target, receiver, operation, hit);
  };
  switch (struck.layer()) {
    case layers::Characters: {
      // Joined with |=, so the later receivers are offered the hit even after one took it. The
      // results of HeadShoot and ComputerDestroy are dropped, so they alone do not bring on
      // UpdateHitTime.
      damaged |= hand(struck, "CharacterDamage", "ApplyDamage");
      damaged |= hand(struck, "LocationDamage", "ApplyDamage");
      // Zombies, their heads, hostages and objective computers take an arrow as they take a bullet.
      if (eng::Object* hostage = WeaponHitReceiver::nearestWith(struck, "Hostage"))
        damaged |= hand(*hostage, "Hostage", "Die");
      damaged |= hand(struck, "AI_For_Zombie", "ApplyDemange");
      hand(struck, "HeadShoot", "HeadShotf");
      hand(struck, "ComputerDestroy", "FireAtComputer");
      eng::Vec3 centre = h.collider->bounds().center;
      eng::Vec3 toEntry = h.point - centre;
      // Sets the arrow sinkDepth from the centre on the side it entered: an entry 0.25 m out is
      // pulled in to 0.15 m. An entry at the centre gives no direction and is left as it is.
      if (glm::length(toEntry) > 1e-4f) transform().setPosition(centre + glm::normalize(toEntry) * sinkDepth);
      break;
    }
    case layers::Breakable:
      damaged = hand(struck, "BreakableObject", "ApplyDamage");
      break;
    case layers::Default:
      // Here || stops at the first receiver that takes the hit.
      damaged = hand(struck, "AppleFall", "ApplyDamage") || hand(struck, "BreakableObject", "ApplyDamage") ||
                hand(struck, "ExplosiveObject", "ApplyDamage") || hand(struck, "MineExplosion", "ApplyDamage");
      break;
    default:
      break;
  }
  if (damaged)
    if (FPSPlayer* p = FPSPlayerComponent.get()) p->UpdateHitTime();
}

// hit stays true, so update keeps counting towards recycle but no longer casts the ray or follows
// an anchor.
void ArrowObject::drop() {
  anchored_ = false;
  if (eng::Object* anchor = emptyObject.get()) eng::World::instance().destroy(anchor);
  emptyObject.reset();
  transform().setParent(poolTransform(), true);
  if (eng::Rigidbody* rb = myRigidbody.get()) {
    rb->setIsKinematic(false);
    rb->setUseGravity(true);
  }
  if (eng::BoxCollider* b = myBoxCol.get()) b->setIsTrigger(false);
  gameObject().setTag("Usable");
  falling = true;
}

void ArrowObject::recycle() {
  DeleteEmptyObj();
  hit = false;
  if (PelObjectPool* pool = PelObjectPool::instance.get())
    pool->RecyclePooledObj(objectPoolIndex, &gameObject());
  else
    gameObject().setActive(false);
}

void ArrowObject::releaseArrowsIn(eng::Object& host) {
  for (ArrowObject* a : eng::World::instance().findObjectsOfType<ArrowObject>()) {
    // Arrows in flight or already dropped are left alone, as is the host when it is itself an
    // arrow.
    if (&a->gameObject() == &host || !a->hit || a->falling) continue;
    eng::Object* anchor = a->emptyObject.get();
    bool inHost = (anchor && anchor->transform().isChildOf(host.transform())) ||
                  a->transform().isChildOf(host.transform());
    if (inHost) a->drop();
  }
}
