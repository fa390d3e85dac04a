// The physics world's contacts: touching pairs collected after each step and delivered as
// trigger and collision enter, stay and exit callbacks.
#include "platform/physics/PhysicsWorld.h"

#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/PhysicsWorldParts.h"
#include "platform/physics/Rigidbody.h"

namespace eng::physics_detail {

// ---- contacts -----------------------------------------------------------------------------------

// The touching points of one manifold, as seen by the event's first collider (normals toward it).
void PhysicsWorld::addContactPoints(const btPersistentManifold& m, const Event& e) {
  const Proxy* first = proxyOf(m.getBody0());
  const bool flipped = first && first->collider != e.a.get();
  for (int j = 0; j < m.getNumContacts(); ++j) {
    const btManifoldPoint& cp = m.getContactPoint(j);
    if (cp.getDistance() > kContactOffset) continue;
    ContactPoint c;
    c.point = vec((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
    c.normal = vec(flipped ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB);  // from b toward a
    c.separation = cp.getDistance();
    c.thisCollider = e.a.get();
    c.otherCollider = e.b.get();
    contacts_.push_back(c);
  }
}

void PhysicsWorld::collectContacts() {
  // One event per touching pair, in the order Bullet lists the pairs' first manifolds; a pair can
  // have several manifolds (one per piece of a compound shape), and every one adds its points.
  const size_t firstEvent = events_.size();
  std::vector<std::vector<const btPersistentManifold*>> manifoldsOf;  // per event made here
  std::unordered_map<uint64_t, size_t> eventOfPair;
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    Proxy* a = proxyOf(m->getBody0());
    Proxy* b = proxyOf(m->getBody1());
    if (!a || !b) continue;
    bool touching = false;
    for (int j = 0; j < np && !touching; ++j)
      touching = m->getContactPoint(j).getDistance() <= kContactOffset;
    if (!touching) continue;
    const uint64_t key = pairKey(*a->collider, *b->collider);
    if (auto seen = eventOfPair.find(key); seen != eventOfPair.end()) {
      manifoldsOf[seen->second].push_back(m);
      continue;
    }
    const bool trigger = a->trigger || b->trigger;
    auto [it, fresh] = pairs_.try_emplace(key);
    PairState& s = it->second;
    if (fresh) {
      s.a = a->collider;
      s.b = b->collider;
      s.trigger = trigger;
    }
    if (s.seenStep == stepCount_) continue;
    s.seenStep = stepCount_;
    Event e;
    e.key = key;
    e.a = a->collider;
    e.b = b->collider;
    if (trigger) {
      e.kind = fresh ? EventKind::TriggerEnter : EventKind::TriggerStay;
    } else {
      e.kind = fresh ? EventKind::CollisionEnter : EventKind::CollisionStay;
      if (const btRigidBody* ba = btRigidBody::upcast(m->getBody0())) e.velA = vec(ba->getLinearVelocity());
      if (const btRigidBody* bb = btRigidBody::upcast(m->getBody1())) e.velB = vec(bb->getLinearVelocity());
    }
    eventOfPair.emplace(key, manifoldsOf.size());
    manifoldsOf.push_back({m});
    events_.push_back(std::move(e));
  }
  // The contact points, event by event so that each event's points lie together.
  for (size_t i = 0; i < manifoldsOf.size(); ++i) {
    Event& e = events_[firstEvent + i];
    if (e.kind != EventKind::CollisionEnter && e.kind != EventKind::CollisionStay) continue;
    e.firstContact = static_cast<uint32_t>(contacts_.size());
    for (const btPersistentManifold* m : manifoldsOf[i]) addContactPoints(*m, e);
    e.contactCount = static_cast<uint32_t>(contacts_.size()) - e.firstContact;
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.seenStep != stepCount_) {
      events_.push_back(Event::exitOf(it->first, it->second));
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {
// Runs `fn` on every component of the collider's object and, when different, of its body's object.
template <class Fn>
void forReceivers(Collider& c, Rigidbody* rb, bool exiting, Fn fn) {
  Object* objs[2] = {&c.gameObject(),
                     rb && &rb->gameObject() != &c.gameObject() ? &rb->gameObject() : nullptr};
  for (Object* o : objs) {
    if (!o) continue;
    if (!exiting && !o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->components().size(); ++i) fn(*o->components()[i]);
  }
}

void fillCollision(Collision& col, Collider& other, const ContactPoint* pts, uint32_t n, bool flip,
                   Vec3 relVel) {
  col.collider = col.other = &other;
  col.gameObject = &other.gameObject();
  col.rigidbody = other.attachedRigidbody();
  col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
  col.relativeVelocity = relVel;
  col.contacts.assign(pts, pts + n);
  if (flip)
    for (ContactPoint& p : col.contacts) {
      p.normal = -p.normal;
      std::swap(p.thisCollider, p.otherCollider);
    }
}
}  // namespace

void PhysicsWorld::deliver(Event& e) {
  Collider* a = e.a.get();
  Collider* b = e.b.get();
  if (!a || !b) return;
  const bool exit = e.kind == EventKind::TriggerExit || e.kind == EventKind::CollisionExit;
  if (!exit) {
    // A callback earlier in this batch may have separated the pair (and sent its exits).
    auto it = pairs_.find(e.key);
    if (it == pairs_.end() || !a->proxy_ || !b->proxy_) return;
  }
  Rigidbody* ra = a->proxy_ ? a->proxy_->rigidbody : a->attachedRigidbody();
  Rigidbody* rb = b->proxy_ ? b->proxy_->rigidbody : b->attachedRigidbody();
  switch (e.kind) {
    case EventKind::TriggerEnter:
      forReceivers(*a, ra, false, [&](Component& c) { c.onTriggerEnter(*b); });
      if ((b = e.b.get()) && (a = e.a.get()))
        forReceivers(*b, rb, false, [&](Component& c) { c.onTriggerEnter(*a); });
      break;
    case EventKind::TriggerStay:
      forReceivers(*a, ra, false, [&](Component& c) { c.onTriggerStay(*b); });
      if ((b = e.b.get()) && (a = e.a.get()))
        forReceivers(*b, rb, false, [&](Component& c) { c.onTriggerStay(*a); });
      break;
    case EventKind::TriggerExit:
      forReceivers(*a, ra, true, [&](Component& c) { c.onTriggerExit(*b); });
      if ((b = e.b.get()) && (a = e.a.get()))
        forReceivers(*b, rb, true, [&](Component& c) { c.onTriggerExit(*a); });
      break;
    case EventKind::CollisionEnter:
    case EventKind::CollisionStay:
    case EventKind::CollisionExit: {
      // Enter and stay reuse scratch records (no allocation per contact pair per step); an exit
      // may be sent from inside a callback, so it gets its own.
      Collision exitA, exitB;
      Collision& forA = exit ? exitA : scratchA_;
      Collision& forB = exit ? exitB : scratchB_;
      const ContactPoint* pts = e.contactCount ? &contacts_[e.firstContact] : nullptr;
      fillCollision(forA, *b, pts, e.contactCount, false, e.velB - e.velA);
      fillCollision(forB, *a, pts, e.contactCount, true, e.velA - e.velB);
      auto call = [&](Component& c, const Collision& col) {
        if (e.kind == EventKind::CollisionEnter)
          c.onCollisionEnter(col);
        else if (e.kind == EventKind::CollisionStay)
          c.onCollisionStay(col);
        else
          c.onCollisionExit(col);
      };
      forReceivers(*a, ra, exit, [&](Component& c) { call(c, forA); });
      if ((b = e.b.get()) && (a = e.a.get()))
        forReceivers(*b, rb, exit, [&](Component& c) { call(c, forB); });
      break;
    }
  }
}

// A collider leaving the world ends its contacts now: both sides get their exits.
void PhysicsWorld::exitsOf(Collider& c) {
  const uint32_t idx = c.handle().index;
  std::vector<Event> exits;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if ((it->first >> 32) == idx || (it->first & 0xffffffffu) == idx) {
      exits.push_back(Event::exitOf(it->first, it->second));
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (Event& e : exits) deliver(e);
}

}  // namespace eng::physics_detail
