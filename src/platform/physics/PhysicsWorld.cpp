// The physics world: building Bullet objects from the collider and body components, the layer
// filters, and the step that syncs transforms in and out. Joints, contacts and queries are in
// PhysicsJoints.cpp, PhysicsContacts.cpp and PhysicsQueries.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <utility>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorldParts.h"
#include "platform/physics/SphereCollider.h"

namespace eng::physics_detail {
namespace {

// The world that current() returns: set by the latest constructor, and cleared by a destructor
// only if that world is still the current one.
PhysicsWorld* g_world = nullptr;

bool finite(float v) {
  return std::isfinite(v);
}

// Friction and restitution of a new contact point from the two colliders' materials.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
  // Bullet calls this when either object carries CF_CUSTOM_MATERIAL_CALLBACK, which build sets on
  // every object. The values are stored in the contact point, so later material edits need
  // refreshMaterials.
  const Proxy* a = proxyOf(w0->getCollisionObject());
  const Proxy* b = proxyOf(w1->getCollisionObject());
  if (!a || !b) return false;
  cp.m_combinedFriction = PhysicMaterial::combine(a->material.friction, a->material.frictionCombine,
                                                  b->material.friction, b->material.frictionCombine);
  cp.m_combinedRestitution = PhysicMaterial::combine(a->material.bounciness, a->material.bounceCombine,
                                                     b->material.bounciness, b->material.bounceCombine);
  return true;
}

// Decides which overlapping boxes become pairs. For tagged proxies the cheap bits held in the
// broadphase reject most hopeless pairs before the proxies themselves are read; needPair then has
// the final word.
struct Filter : btOverlapFilterCallback {
  PhysicsWorld* w;
  explicit Filter(PhysicsWorld* world) : w(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const int c0 = p0->m_collisionFilterMask, c1 = p1->m_collisionFilterMask;
    if (tagged(c0) && tagged(c1)) {
      // The first tests of needPair: the layer matrix (a proxy's group is the bit of its layer)
      // and whether either side can make the pair count.
      const auto g0 = static_cast<uint32_t>(p0->m_collisionFilterGroup);
      const auto g1 = static_cast<uint32_t>(p1->m_collisionFilterGroup);
      // The group has a single bit, so counting its trailing zeros gives the layer back: group 32
      // is layer 5.
      if (!(w->layerBits(std::countr_zero(g0)) & g1)) return false;
      const int either = c0 | c1;
      // A pair with a trigger needs a body on at least one side, and a solid pair needs a dynamic
      // one. Two static walls fail here, and so do a static trigger and a static box.
      if ((either & kClassTrigger) ? !(either & kClassAttached) : !(either & kClassDynamic)) return false;
    }
    const Proxy* a = proxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = proxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b)
      return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
             (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    return w->needPair(*a, *b);
  }
};

// Bullet refreshes every object's broadphase box each step; this world refreshes the boxes of
// what moved: objects placed since their box was last refreshed (statics, followers and kinematic
// bodies move only when we place them), awake dynamic bodies, and a dynamic body once more after
// it falls asleep (its last move came after its last refresh). Resting objects then settle in the
// broadphase's tree of fixed objects, which the pair search and rays visit least.
struct MovedBoxesWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  static constexpr int kAsleep = 0, kAwake = 1;  // a dynamic body's state at its last refresh
  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (o->isStaticOrKinematicObject()) {
        // For objects that we place, user index 3 holds the revision at the last refresh.
        // setWorldTransform raises the revision, so an equal number means the box is still right.
        if (o->getUpdateRevisionInternal() == o->getUserIndex3()) continue;
        o->setUserIndex3(o->getUpdateRevisionInternal());
      } else if (o->isActive()) {
        o->setUserIndex3(kAwake);
      } else {
        // The first pass after falling asleep still refreshes the box and records kAsleep; the
        // passes after that skip the body until it wakes.
        if (o->getUserIndex3() == kAsleep) continue;
        o->setUserIndex3(kAsleep);
      }
      updateSingleAabb(o);
    }
  }
};

// Turns Bullet's debug drawing into a list of lines. The out pointer must be set before anything
// is drawn, since drawLine writes through it unchecked.
struct LineCollector : btIDebugDraw {
  std::vector<DebugLine>* out = nullptr;
  int mode = DBG_DrawWireframe | DBG_DrawContactPoints;
  void drawLine(const btVector3& a, const btVector3& b, const btVector3& c) override {
    out->push_back({vec(a), vec(b), Color(c.x(), c.y(), c.z(), 1)});
  }
  void drawContactPoint(const btVector3& p, const btVector3& n, btScalar, int, const btVector3& c) override {
    drawLine(p, p + n * 0.2f, c);
  }
  void reportErrorWarning(const char* text) override { Log::warning(std::string("physics: ") + text); }
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int m) override { mode = m; }
  int getDebugMode() const override { return mode; }
};

}  // namespace

PhysicsWorld* PhysicsWorld::current() {
  return g_world;
}

// Creates the Bullet parts in dependency order, as the world keeps plain pointers to the
// dispatcher, broadphase, solver and configuration. The filter goes in before any object is added,
// so that no pair escapes it.
PhysicsWorld::PhysicsWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<SplitBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<MovedBoxesWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  filter_ = std::make_unique<Filter>(this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(bt(gravity_));
  // This hook is global to Bullet, not owned by one world; contactAdded finds everything it needs
  // through the two objects.
  gContactAddedCallback = &contactAdded;
  // Each row holds one bit for each layer it may touch, and all start set. The matrix is kept
  // symmetric: ignoring the pair (2, 5) clears bit 5 in row 2 and bit 2 in row 5.
  std::fill(std::begin(collideMask_), std::end(collideMask_), ~0u);
  for (const auto& [a, b] : Physics::projectIgnoredLayerPairs())
    if (a >= 0 && a < 32 && b >= 0 && b < 32) {
      collideMask_[a] &= ~(1u << b);
      collideMask_[b] &= ~(1u << a);
    }
  if (g_world) Log::warning("physics: a second physics world replaces the first");
  g_world = this;
}

// Clears the link_ and proxy_ pointers held by the components, which may outlive the world and
// would otherwise point at freed memory.
PhysicsWorld::~PhysicsWorld() {
  // Constraints first: they point at the bodies.
  for (auto& l : joints_) {
    removeConstraint(*l);
    l->joint->link_ = nullptr;
  }
  joints_.clear();
  for (auto& p : proxies_) {
    destroyBullet(*p);
    p->collider->proxy_ = nullptr;
  }
  proxies_.clear();
  if (g_world == this) g_world = nullptr;
}

// Makes one key for both orders by putting the smaller index in the high half: colliders 7 and 3
// give (3 << 32) | 7 either way.
uint64_t PhysicsWorld::pairKey(const Collider& a, const Collider& b) {
  uint64_t x = a.handle().index, y = b.handle().index;
  if (x > y) std::swap(x, y);
  return (x << 32) | y;
}

// ---- component notifications -------------------------------------------------------------------

void PhysicsWorld::colliderEnabled(Collider& c) {
  if (!c.proxy_) {
    auto p = std::make_unique<Proxy>();
    p->collider = &c;
    p->owner = &c.gameObject();
    p->place = &c.transform();
    c.proxy_ = p.get();
    proxies_.push_back(std::move(p));
  }
  colliderChanged(c);
}

// Queues a rebuild; a collider without a proxy is ignored, as it is not enabled.
void PhysicsWorld::colliderChanged(Collider& c) {
  if (!c.proxy_) return;
  // The dirty flag alone does not prove that the collider is queued: build leaves it set when a
  // placement is not finite, after the queue was emptied. The search settles it, and runs only for
  // flagged proxies.
  if (c.proxy_->dirty && std::find(dirty_.begin(), dirty_.end(), Ref<Collider>(&c)) != dirty_.end()) return;
  c.proxy_->dirty = true;
  dirty_.push_back(Ref<Collider>(&c));
}

// Updates the material in place without a rebuild. Contact points that already exist keep their
// old combined values until the next step calls refreshMaterials.
void PhysicsWorld::materialChanged(Collider& c) {
  if (!c.proxy_) return;
  c.proxy_->material = c.material();
  if (c.proxy_->object) {
    c.proxy_->object->setFriction(c.material().friction);
    c.proxy_->object->setRestitution(c.material().bounciness);
  }
  materialsDirty_ = true;
}

void PhysicsWorld::colliderDisabled(Collider& c) {
  if (!c.proxy_) return;
  Proxy* p = c.proxy_;
  // Read before destroyBullet and the erase below, since the proxy is gone afterwards. It is set
  // only if this collider supplied the body's shape.
  Rigidbody* rb = p->role == Role::Body ? p->rigidbody : nullptr;
  destroyBullet(*p);
  c.proxy_ = nullptr;
  proxies_.erase(std::find_if(proxies_.begin(), proxies_.end(), [p](auto& q) { return q.get() == p; }));
  // The body loses its shape: another collider of the object may take over.
  if (rb) rigidbodyChanged(*rb);
  exitsOf(c);
}

// Forgets the ignored pairs as well, which colliderDisabled keeps so that they survive switching a
// collider off and on.
void PhysicsWorld::colliderDestroyed(Collider& c) {
  colliderDisabled(c);
  const uint32_t idx = c.handle().index;
  // The key holds only the two indexes, so an entry left behind would also apply to a later
  // collider given the same index. Either half may hold it.
  std::erase_if(ignoredPairs_, [idx](uint64_t k) { return (k >> 32) == idx || (k & 0xffffffffu) == idx; });
}

// Queues every enabled collider below the body, because its mass, constraints, kinematic state and
// attachment are all read while building.
void PhysicsWorld::rigidbodyChanged(Rigidbody& rb) {
  for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true))
    if (c->proxy_) colliderChanged(*c);
}

// ---- building -----------------------------------------------------------------------------------

void PhysicsWorld::flushSlow() {
  if (dirty_.empty()) {
    buildJoints();
    return;
  }
  std::vector<Ref<Collider>> work;
  // Swapping leaves dirty_ empty, so anything queued from here on belongs to the next flush.
  work.swap(dirty_);
  // A collider attached to a body drags the body's other colliders along: the body's shape may move.
  for (size_t i = 0; i < work.size(); ++i) {
    Collider* c = work[i].get();
    if (!c || !c->proxy_) continue;
    Rigidbody* rb = c->attachedRigidbody();
    if (rb && !rb->isActiveAndEnabled()) rb = nullptr;
    // Siblings matter in two cases: the collider moved to another body, or it supplies the body's
    // shape. For a move, both the old and the new body are walked.
    if (rb != c->proxy_->rigidbody || (rb && c->proxy_->role == Role::Body)) {
      for (Rigidbody* r : {rb, c->proxy_->rigidbody}) {
        if (!r) continue;
        for (Collider* o : r->gameObject().getComponentsInChildren<Collider>(true))
          if (o->proxy_ && !o->proxy_->dirty) {
            o->proxy_->dirty = true;
            work.push_back(Ref<Collider>(o));
          }
      }
    }
  }
  // Tear down first so that a body's shape can pass from one collider to another.
  std::vector<Proxy*> todo;
  for (auto& r : work) {
    Collider* c = r.get();
    // Skips colliders destroyed or disabled since they were queued, and those listed twice;
    // building a proxy twice would add two objects to the world.
    if (!c || !c->proxy_ || std::find(todo.begin(), todo.end(), c->proxy_) != todo.end()) continue;
    destroyBullet(*c->proxy_);
    todo.push_back(c->proxy_);
  }
  // By now destroyBullet has cleared body_ on each body whose shape is being rebuilt, which is
  // what lets build choose the shape afresh.
  for (Proxy* p : todo) build(*p);
  if (jointsPending_) buildJoints();
}

// Takes the proxy's object out of the world and frees it, but keeps the proxy for a later build.
// With no object present it only resets the pointers.
void PhysicsWorld::destroyBullet(Proxy& p) {
  if (p.object) {
    rayTree_.invalidate();
    if (p.role == Role::Follower) --followers_;
    if (btRigidBody* b = p.body()) {
      if (p.rigidbody) {
        // The velocities are saved on the component so that build can hand them to the new body;
        // otherwise a rebuild in flight would stop it.
        p.rigidbody->velocity_ = vec(b->getLinearVelocity());
        p.rigidbody->angularVelocity_ = vec(b->getAngularVelocity());
        if (p.rigidbody->body_ == &p) p.rigidbody->body_ = nullptr;
      }
      // Constraints hold pointers to the body, so they go before it does.
      if (!joints_.empty()) dropConstraintsOf(*b);
      world_->removeRigidBody(b);
    } else {
      world_->removeCollisionObject(p.object.get());
    }
  }
  // The object points at the shape and the shape at the mesh data, so they are freed in that
  // order.
  p.object.reset();
  p.shape.reset();
  p.mesh.reset();
}

// Builds the shape with the scale baked in, which is why a change of scale forces a rebuild.
// Returns false after a warning when the collider has no usable shape, and build then adds nothing
// to the world.
bool PhysicsWorld::makeShape(Proxy& p, const Vec3& scaleIn) {
  const Collider& c = *p.collider;
  // Mirroring does not change a box, sphere or capsule, so they use the absolute scale; the mesh
  // case uses the signed one.
  const Vec3 s = glm::abs(scaleIn);
  switch (c.shape()) {
    case Collider::Shape::None:
      Log::warning("physics: " + who(c) +
                   ": a plain Collider has no shape; use a box, sphere, capsule or mesh");
      return false;
    case Collider::Shape::Box: {
      const Vec3 half = static_cast<const BoxCollider&>(c).size() * s * 0.5f;
      // Written as !(x > 0) so that NaN is refused too, since every comparison with NaN is false.
      if (!(half.x > 0 && half.y > 0 && half.z > 0) || !math::isFinite(half)) {
        Log::warning("physics: " + who(c) + ": size must be positive and finite; collider left out");
        return false;
      }
      p.shape = std::make_unique<btBoxShape>(bt(half));
      return true;
    }
    case Collider::Shape::Sphere: {
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
      // gives 1.5.
      const float r = static_cast<const SphereCollider&>(c).radius() * std::max({s.x, s.y, s.z});
      if (!(r > 0) || !finite(r)) {
        Log::warning("physics: " + who(c) + ": radius must be positive and finite; collider left out");
        return false;
      }
      p.shape = std::make_unique<btSphereShape>(r);
      return true;
    }
    case Collider::Shape::Capsule: {
      const auto& cc = static_cast<const CapsuleCollider&>(c);
      const int axis = cc.direction();
      // The radius follows the larger of the two axes across the capsule: for axis 1 (y) these are
      // 2 (z) and 0 (x).
      const float r = cc.radius() * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float h = cc.height() * s[axis];
      if (!(r > 0) || !(h > 0) || !finite(r) || !finite(h)) {
        Log::warning("physics: " + who(c) +
                     ": radius and height must be positive and finite; collider left out");
        return false;
      }
      // The collider's height includes both caps, while Bullet wants only the straight part:
      // height 2 and radius 0.5 leave 1. A height below twice the radius gives 0, which is a
      // sphere.
      const float cyl = std::max(0.0f, h - 2 * r);
      if (axis == 0)
        p.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 2)
        p.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else
        p.shape = std::make_unique<btCapsuleShape>(r, cyl);
      return true;
    }
    case Collider::Shape::Mesh: {
      const auto& mc = static_cast<const MeshCollider&>(c);
      const auto& v = mc.vertices();
      const auto& idx = mc.indices();
      auto mesh = std::make_unique<btTriangleMesh>();
      size_t dropped = 0;
      Vec3 lo(1e30f), hi(-1e30f);
      for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const int a = idx[i], b = idx[i + 1], d = idx[i + 2];
        const int n = static_cast<int>(v.size());
        // Checked before the vertices are read, as a bad index would reach outside the array.
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) {
          ++dropped;
          continue;
        }
        const Vec3 pa = v[a] * scaleIn, pb = v[b] * scaleIn, pd = v[d] * scaleIn;
        // The length of the cross product is twice the triangle's area, so slivers with almost no
        // area are left out.
        if (!math::isFinite(pa) || !math::isFinite(pb) || !math::isFinite(pd) ||
            glm::length(glm::cross(pb - pa, pd - pa)) < 1e-9f) {
          ++dropped;
          continue;
        }
        mesh->addTriangle(bt(pa), bt(pb), bt(pd), false);
        // The box grows only from triangles that were kept, so stray or unused vertices do not
        // enlarge it.
        lo = glm::min(lo, glm::min(pa, glm::min(pb, pd)));
        hi = glm::max(hi, glm::max(pa, glm::max(pb, pd)));
      }
      // One or two indices left over at the end count as one dropped triangle: 7 indices give two
      // triangles and one dropped.
      if (idx.size() % 3) ++dropped;
      if (dropped)
        Log::warning("physics: " + who(c) + ": " + std::to_string(dropped) +
                     " degenerate or out-of-range triangle(s) dropped");
      if (mesh->getNumTriangles() == 0) {
        Log::warning("physics: " + who(c) + ": no usable triangles; collider left out");
        return false;
      }
      if (p.role == Role::Body) {
        // Bullet cannot simulate a moving triangle mesh well: a body uses the mesh's box.
        p.offset += (lo + hi) * 0.5f;
        // The floor of 0.01 on each half extent gives a flat mesh some thickness. The offset above
        // moves the box to the middle of the mesh.
        p.shape = std::make_unique<btBoxShape>(bt(glm::max((hi - lo) * 0.5f, Vec3(0.01f))));
        return true;
      }
      // The shape reads its triangles from this mesh and does not own it, so the proxy keeps it
      // alive.
      p.mesh = std::move(mesh);
      p.shape = std::make_unique<btBvhTriangleMeshShape>(p.mesh.get(), true);
      return true;
    }
  }
  return false;
}

// Where the shape's centre sits in the world: the scaled offset is turned by the object's rotation
// and added to its position. An offset of (0, 1, 0) on an object turned 90 degrees about z ends up
// at (-1, 0, 0).
btTransform PhysicsWorld::objectTransform(const Proxy& p) const {
  const Transform& t = p.collider->transform();
  const Quat q = t.rotation();
  btTransform x(bt(q), bt(t.position() + q * p.offset));
  return x;
}

// Copies what the filters and queries need into the proxy, picks its role, then makes the shape
// and the Bullet object. The old object must already be torn down by destroyBullet.
void PhysicsWorld::build(Proxy& p) {
  p.dirty = false;
  Collider& c = *p.collider;
  Object& obj = c.gameObject();
  Rigidbody* rb = c.attachedRigidbody();
  // A disabled body counts as none, so its colliders become static.
  if (rb && !rb->isActiveAndEnabled()) rb = nullptr;
  p.rigidbody = rb;
  p.trigger = c.isTrigger();
  p.layer = obj.layer();
  p.material = c.material();
  p.attached = rb != nullptr;
  p.dynamicAttached = rb && !rb->isKinematic();
  p.role = Role::Static;
  if (rb) {
    p.role = Role::Follower;
    // Only a collider on the body's own object can supply its shape, and only while no other one
    // does; the rest become followers, placed by their transforms.
    if (&rb->gameObject() == &obj && !rb->body_) {
      // The body's shape: the first enabled solid collider of its object, else the first trigger.
      Collider* primary = nullptr;
      // With a trigger sphere first and a solid box second, the box becomes the body and the
      // sphere follows it.
      for (Collider* o : obj.getComponents<Collider>())
        if (o->proxy_ && !o->isTrigger()) {
          primary = o;
          break;
        }
      if (!primary)
        for (Collider* o : obj.getComponents<Collider>())
          if (o->proxy_) {
            primary = o;
            break;
          }
      if (primary == &c) p.role = Role::Body;
    }
  }
  const Transform& t = c.transform();
  const Vec3 pos = t.position();
  const Quat rot = t.rotation();
  if (!math::isFinite(pos) || !math::isFinite(rot)) {
    Log::warning("physics: " + who(c) + ": position or rotation is not finite; collider left out");
    // Remembering the version lets syncTransforms tell when the transform has changed, so the
    // warning is not repeated for the same placement.
    p.version = t.version();
    p.dirty = true;  // retried when the object moves
    return;
  }
  p.scale = t.lossyScale();
  // The centre is in the object's unscaled space, so it takes the signed scale: a mirrored object
  // has its centre mirrored too.
  p.offset = c.center() * p.scale;
  if (!math::isFinite(p.offset)) {
    Log::warning("physics: " + who(c) + ": centre is not finite; collider left out");
    return;
  }
  if (!makeShape(p, p.scale)) return;

  // Computed only after makeShape, which may have shifted the offset for a mesh on a body.
  const btTransform xf = objectTransform(p);
  rayTree_.invalidate();
  // Layer 31 lands on the sign bit of the int, so readers cast the group back to unsigned before
  // testing it.
  const int group = static_cast<int>(1u << p.layer);
  // Without this flag Bullet would not call contactAdded, and the combine modes of the materials
  // would have no effect.
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // Triggers still produce contacts to be collected, but no push.
  if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (p.role == Role::Body) {
    const bool kinematic = rb->isKinematic();
    float mass = rb->mass();
    if (!(mass > 0) || !finite(mass)) {
      Log::warning("physics: \"" + obj.path() + "\" Rigidbody.mass must be positive; using 1");
      mass = 1;
    }
    btVector3 inertia(0, 0, 0);
    if (!kinematic) p.shape->calculateLocalInertia(mass, inertia);
    // Mass 0 tells Bullet that forces cannot move the body, which is what a kinematic body needs.
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, p.shape.get(), inertia);
    info.m_startWorldTransform = xf;
    info.m_friction = p.material.friction;
    info.m_restitution = p.material.bounciness;
    // Linear drag d per second: v' = v (1 - damping)^dt ≈ v e^(-d dt).
    info.m_linearDamping = std::clamp(1.0f - std::exp(-std::max(0.0f, rb->drag())), 0.0f, 1.0f);
    // An angular drag of 0.05 gives a damping of about 0.049, so the spin keeps about 95% of its
    // speed over one second. Negative drag counts as 0.
    info.m_angularDamping = std::clamp(1.0f - std::exp(-std::max(0.0f, rb->angularDrag())), 0.0f, 1.0f);
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&p);
    if (kinematic) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      // Bodies moved by the game must not fall asleep, or Bullet could stop handling what they
      // touch.
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    const int k = rb->constraints();
    // A factor of 0 cancels all motion from forces and impulses on that axis; 1 leaves it free.
    body->setLinearFactor(
        btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
    body->setAngularFactor(
        btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
    btRigidBody* raw = body.get();
    p.object = std::move(body);
    // The mask slot carries the pairing class instead of a real mask. Filter and the query
    // callbacks read it from there.
    world_->addRigidBody(raw, group, pairingClass(p));
    if (!rb->useGravity()) {
      // Must follow addRigidBody, which has just given the body the world's gravity. The flag
      // keeps later changes of world gravity from reaching it, and the zero clears what it already
      // got.
      raw->setFlags(raw->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      raw->setGravity(btVector3(0, 0, 0));
    }
    if (!kinematic) {
      // Takes up the motion saved by destroyBullet, or set on the component before the body
      // existed.
      raw->setLinearVelocity(bt(rb->velocity_));
      raw->setAngularVelocity(bt(rb->angularVelocity_));
    }
    rb->body_ = &p;
    if (!joints_.empty()) jointsPending_ = true;  // a joint may have waited for this body
  } else {
    // Followers and statics have no dynamics and need only a plain collision object. Followers are
    // marked kinematic because they move with their body.
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(p.shape.get());
    o->setWorldTransform(xf);
    o->setUserPointer(&p);
    o->setFriction(p.material.friction);
    o->setRestitution(p.material.bounciness);
    flags |= p.role == Role::Follower ? btCollisionObject::CF_KINEMATIC_OBJECT
                                      : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(o->getCollisionFlags() | flags);
    if (p.role == Role::Follower) {
      o->setActivationState(DISABLE_DEACTIVATION);
      // Lets step skip the second sync when no followers exist; destroyBullet counts down again.
      ++followers_;
    }
    btCollisionObject* raw = o.get();
    p.object = std::move(o);
    world_->addCollisionObject(raw, group, pairingClass(p));
  }
  p.version = t.version();
}

// ---- filters ------------------------------------------------------------------------------------

bool PhysicsWorld::needPair(const Proxy& a, const Proxy& b) const {
  // Colliders of one body never collide with each other.
  if (a.rigidbody && a.rigidbody == b.rigidbody) return false;
  if (!layersCollide(a.layer, b.layer)) return false;
  if (a.trigger || b.trigger) {
    if (!a.attached && !b.attached) return false;
  } else if (!a.dynamicAttached && !b.dynamicAttached) {
    return false;
  }
  // The set lookup comes last because it is the costliest test and usually has nothing to do.
  if (!ignoredPairs_.empty() && ignoredPairs_.count(pairKey(*a.collider, *b.collider))) return false;
  return true;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::warning("physics: ignoreLayerCollision: layers must be 0..31 (got " + std::to_string(a) + ", " +
                 std::to_string(b) + ")");
    return;
  }
  // Colliders are requeued only if the setting really changes, as that rebuilds every collider on
  // both layers.
  const bool was = !layersCollide(a, b);
  if (ignore) {
    collideMask_[a] &= ~(1u << b);
    collideMask_[b] &= ~(1u << a);
  } else {
    collideMask_[a] |= 1u << b;
    collideMask_[b] |= 1u << a;
  }
  if (was != ignore) readdPairsOfLayer(a, b);
}

// Pairs already found by the broadphase are not filtered again: put the affected colliders back in.
void PhysicsWorld::readdPairsOfLayer(int a, int b) {
  for (auto& p : proxies_)
    if (p->object && (p->layer == a || p->layer == b)) colliderChanged(*p->collider);
}

// The two directions differ. Ignoring can drop the existing pair at once, but the broadphase will
// not report a lasting overlap again, so undoing it rebuilds one collider. One is enough to find
// the pair anew.
void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  const uint64_t k = pairKey(a, b);
  const bool was = ignoredPairs_.count(k) != 0;
  if (was == ignore) return;
  if (ignore) {
    ignoredPairs_.insert(k);
    if (a.proxy_ && b.proxy_ && a.proxy_->object && b.proxy_->object)
      broadphase_->getOverlappingPairCache()->removeOverlappingPair(a.proxy_->object->getBroadphaseHandle(),
                                                                    b.proxy_->object->getBroadphaseHandle(),
                                                                    dispatcher_.get());
  } else {
    ignoredPairs_.erase(k);
    if (a.proxy_) colliderChanged(a);
  }
}

bool PhysicsWorld::pairIgnored(const Collider& a, const Collider& b) const {
  return ignoredPairs_.count(pairKey(a, b)) != 0;
}

void PhysicsWorld::setGravity(Vec3 g) {
  if (!math::isFinite(g)) {
    Log::warning("physics: gravity must be finite; unchanged");
    return;
  }
  gravity_ = g;
  world_->setGravity(bt(g));
  for (auto& p : proxies_)
    if (btRigidBody* b = p->body()) b->activate(true);
}

// ---- stepping -----------------------------------------------------------------------------------

void PhysicsWorld::syncTransforms(bool followersOnly) {
  for (auto& up : proxies_) {
    Proxy& p = *up;
    if (!p.object) {
      // A proxy without an object is retried only if build left it dirty over a bad placement and
      // the transform has changed since.
      if (!followersOnly && p.dirty && p.version != p.collider->transform().version())
        colliderChanged(*p.collider);
      continue;
    }
    if (followersOnly && p.role != Role::Follower) continue;
    if (p.layer != p.owner->layer()) {
      colliderChanged(*p.collider);  // the broadphase group changes: rebuilt below
      continue;
    }
    const Transform& t = *p.place;
    if (t.version() == p.version) continue;
    // Stored before the checks below, so a placement that is not finite is warned about once for
    // each change and not at every step.
    p.version = t.version();
    // Placement first: it brings the chain of parents up to date, and the scale walks the same chain.
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    const Vec3 scale = t.lossyScale();
    // The shape and the offset have the scale baked in, so moving the object is not enough.
    if (scale != p.scale) {
      colliderChanged(*p.collider);
      continue;
    }
    if (!math::isFinite(pos) || !math::isFinite(rot)) {
      Log::warning("physics: " + who(*p.collider) + ": position or rotation is not finite; not moved");
      continue;
    }
    const btTransform xf(bt(rot), bt(pos + rot * p.offset));  // objectTransform(p)
    p.object->setWorldTransform(xf);
    // The step has already refreshed the boxes, so a follower moved now may stand outside its own.
    if (followersOnly) noteStale(p);
    if (btRigidBody* b = p.body()) {
      if (!b->isKinematicObject()) {
        // A dynamic body moved by the game must not be blended from its old place, and must wake
        // to react to the new surroundings. Its velocity is kept.
        b->setInterpolationWorldTransform(xf);
        b->activate(true);
      }
    }
  }
  flush();
}

// Recomputes friction and bounce for contacts that already exist, with the same formula as
// contactAdded, which handles only new points. A box resting on a floor would otherwise keep its
// old grip.
void PhysicsWorld::refreshMaterials() {
  materialsDirty_ = false;
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const Proxy* a = proxyOf(m->getBody0());
    const Proxy* b = proxyOf(m->getBody1());
    if (!a || !b) continue;
    const float f = PhysicMaterial::combine(a->material.friction, a->material.frictionCombine,
                                            b->material.friction, b->material.frictionCombine);
    const float r = PhysicMaterial::combine(a->material.bounciness, a->material.bounceCombine,
                                            b->material.bounciness, b->material.bounceCombine);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      m->getContactPoint(j).m_combinedFriction = f;
      m->getContactPoint(j).m_combinedRestitution = r;
    }
  }
}

// Copies the simulated placement of awake dynamic bodies to their transforms. Kinematic bodies are
// skipped, since there the transform leads and Bullet follows.
void PhysicsWorld::writeBack() {
  for (auto& up : proxies_) {
    Proxy& p = *up;
    btRigidBody* b = p.body();
    if (!b || b->isKinematicObject()) continue;
    if (!b->isActive()) {
      noteStale(p);  // put to sleep after its last move
      continue;
    }
    Rigidbody& rb = *p.rigidbody;
    // Bullet has no angular speed limit of its own.
    const btVector3 w = b->getAngularVelocity();
    const float maxW = rb.maxAngularVelocity();
    // Scales the spin down but keeps its axis: a limit of 7 and a speed of 14 give a factor of
    // 0.5.
    if (w.length2() > maxW * maxW) b->setAngularVelocity(w * (maxW / w.length()));
    const btTransform& xf = b->getWorldTransform();
    const Quat rot = quat(xf.getRotation());
    // Undoes objectTransform: Bullet's origin is the centre of the shape, so the turned offset is
    // taken off to get the object's position.
    const Vec3 pos = vec(xf.getOrigin()) - rot * p.offset;
    if (!math::isFinite(pos) || !math::isFinite(rot)) {
      // Should never happen with checked inputs; put the body back rather than spread NaNs.
      Log::warning("physics: \"" + rb.gameObject().path() + "\": simulation diverged; body reset");
      // The transform has not been written yet, so it still holds the placement from before the
      // step.
      b->setWorldTransform(objectTransform(p));
      b->setLinearVelocity(btVector3(0, 0, 0));
      b->setAngularVelocity(btVector3(0, 0, 0));
      noteStale(p);
      continue;
    }
    noteStale(p);
    Transform& t = rb.transform();
    t.setPositionAndRotation(pos, rot);
    // Records our own write, so that the next syncTransforms does not take it for a move by the
    // game.
    p.version = t.version();
  }
}

// The step refreshes the broadphase boxes of what moved before it moves the bodies; the bodies it
// moves and the followers moved after it may stand outside their boxes until the next step. Ray walks that skip
// boxes widen them by the most any shape stands out.
void PhysicsWorld::noteStale(const Proxy& p) {
  const auto* bp = static_cast<const btDbvtProxy*>(p.object->getBroadphaseHandle());
  if (!bp || !bp->leaf) return;
  btVector3 lo, hi;
  p.shape->getAabb(p.object->getWorldTransform(), lo, hi);
  const btDbvtVolume& box = bp->leaf->volume;
  // Takes the largest gap over all sides and objects: a box ending at x = 2.0 around a shape
  // reaching 2.3 raises staleReach_ to at least 0.3. A shape inside its box gives negative gaps
  // and changes nothing.
  for (int i = 0; i < 3; ++i)
    for (const btScalar out : {box.Mins()[i] - lo[i], hi[i] - box.Maxs()[i]})
      if (out > staleReach_) staleReach_ = out;
}

// One fixed step: build and place what the game changed, simulate, write bodies back, move
// followers, then deliver events. Events come last so that handlers see transforms that match the
// contacts. A zero, negative or non-finite dt does nothing.
void PhysicsWorld::step(float dt) {
  if (!(dt > 0) || !finite(dt)) return;
  flush();
  syncTransforms(false);
  if (materialsDirty_) refreshMaterials();
  // Breaking limits are impulses over one step, so they depend on its length and are set again
  // when dt changes.
  if (dt != jointStep_ && !joints_.empty()) {
    jointStep_ = dt;
    for (auto& l : joints_)
      if (l->constraint) l->constraint->setBreakingImpulseThreshold(breakThreshold(*l->joint));
  }
  // With zero substeps allowed, Bullet advances once by exactly dt instead of saving up time of
  // its own.
  world_->stepSimulation(dt, 0, dt);
  rayTree_.invalidate();
  // The step has refreshed the boxes, so the old reach no longer applies; writeBack and the
  // follower sync measure it again.
  staleReach_ = 0;
  writeBack();
  if (!joints_.empty()) checkBrokenJoints();
  // Runs after writeBack because followers take their place from the transforms written there.
  if (followers_ > 0) syncTransforms(true);
  ++stepCount_;
  collectContacts();
  delivering_ = true;
  // Handlers may cause new events; swapping the list out keeps the loop's vector unchanged, and
  // events added meanwhile wait for the next step.
  delivery_.swap(events_);
  for (Event& e : delivery_) deliver(e);
  delivery_.clear();
  contacts_.clear();
  delivering_ = false;
}

void PhysicsWorld::debugLines(std::vector<DebugLine>& out) {
  flush();
  LineCollector lc;
  lc.out = &out;
  world_->setDebugDrawer(&lc);
  world_->debugDrawWorld();
  rayTree_.invalidate();
  // The collector lives on this stack frame, so the world must let go of it before returning.
  world_->setDebugDrawer(nullptr);
}

}  // namespace eng::physics_detail
