#pragma once
// Internal to the physics module (includes Bullet): the Bullet world behind the components and
// the Physics facade. Game code never includes this header.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RayShapes.h"
#include "platform/physics/Rigidbody.h"

namespace eng::physics_detail {

inline btVector3 bt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 vec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat quat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

// How a collider takes part in the simulation.
enum class Role {
  Static,    // no rigid body: fixed, or moved by code
  Body,      // the shape of its Rigidbody
  Follower,  // attached to a Rigidbody but not its shape: follows the body's object
};

// One collider's Bullet state.
struct Proxy {
  Collider* collider = nullptr;
  Object* owner = nullptr;            // the collider's object, for the per-step checks
  const Transform* place = nullptr;   // its transform
  Rigidbody* rigidbody = nullptr;  // attached body (active), if any
  Role role = Role::Static;
  bool trigger = false;
  bool attached = false;         // has a rigid body (dynamic or kinematic)
  bool dynamicAttached = false;  // has a non-kinematic rigid body
  int layer = 0;
  uint32_t version = ~0u;  // transform version last synced
  Vec3 scale{1};           // lossy scale the shape was built with
  Vec3 offset{0};          // centre × scale, in the object's rotated frame
  PhysicMaterial material;
  bool dirty = true;
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // btRigidBody for Role::Body
  btRigidBody* body() const { return role == Role::Body ? static_cast<btRigidBody*>(object.get()) : nullptr; }
};

// One enabled joint component and its Bullet constraint (none while it waits for its bodies).
struct JointLink {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  bool refused = false;  // its settings were logged as unusable; waits for a change
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  static PhysicsWorld* current();

  // ---- component notifications ----
  void colliderEnabled(Collider& c);
  void colliderDisabled(Collider& c);
  void colliderDestroyed(Collider& c);
  void colliderChanged(Collider& c);  // shape, trigger flag or centre
  void materialChanged(Collider& c);
  void rigidbodyChanged(Rigidbody& rb);  // enabled, disabled or settings changed
  // Builds pending Bullet objects (before steps, queries and body calls).
  void flush() {
    if (!dirty_.empty() || jointsPending_) flushSlow();
  }
  void jointEnabled(Joint& j);
  void jointDisabled(Joint& j);
  void jointChanged(Joint& j);
  bool jointActive(const Joint& j) const { return j.link_ && j.link_->constraint; }

  // ---- simulation ----
  void step(float dt);
  btDiscreteDynamicsWorld& bullet() { return *world_; }

  // ---- queries ----
  std::optional<RaycastHit> raycast(Vec3 o, Vec3 dir, float dist, LayerMask mask, QueryTriggers t);
  std::vector<RaycastHit> raycastAll(Vec3 o, Vec3 dir, float dist, LayerMask mask, QueryTriggers t);
  std::optional<RaycastHit> sweep(const btConvexShape& shape, const btTransform& from, Vec3 dir, float dist,
                                  LayerMask mask, QueryTriggers t);
  std::vector<Collider*> overlap(btCollisionShape& shape, const btTransform& at, LayerMask mask,
                                 QueryTriggers t, bool firstOnly);
  Collider::Bounds bounds(const Collider& c) const;
  Vec3 closestPoint(const Collider& c, const Vec3& p) const;

  // ---- filters ----
  void ignoreLayerCollision(int a, int b, bool ignore);
  bool layersCollide(int a, int b) const { return (collideMask_[a] >> b) & 1u; }
  uint32_t layerBits(int a) const { return collideMask_[a]; }  // the layers that collide with a
  void ignoreCollision(Collider& a, Collider& b, bool ignore);
  bool pairIgnored(const Collider& a, const Collider& b) const;
  bool needPair(const Proxy& a, const Proxy& b) const;
  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 g);

  void debugLines(std::vector<DebugLine>& out);
  size_t proxyCount() const { return proxies_.size(); }

 private:
  struct PairState {
    Ref<Collider> a, b;
    bool trigger = false;
    uint32_t seenStep = 0;
  };
  enum class EventKind {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
  };
  struct Event {
    EventKind kind;
    uint64_t key;
    Ref<Collider> a, b;
    uint32_t firstContact = 0, contactCount = 0;  // in contacts_, as seen by a (normals toward a)
    Vec3 velA{0}, velB{0};
    // The exit event that ends a pair's contact.
    static Event exitOf(uint64_t key, const PairState& pair) {
      Event e{pair.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, key, pair.a, pair.b};
      return e;
    }
  };

  void flushSlow();
  void build(Proxy& p);
  void destroyBullet(Proxy& p);
  bool makeShape(Proxy& p, const Vec3& scale);
  btTransform objectTransform(const Proxy& p) const;
  void syncTransforms(bool followersOnly);
  void writeBack();
  void noteStale(const Proxy& p);
  void refreshMaterials();
  void collectContacts();
  void addContactPoints(const btPersistentManifold& m, const Event& e);
  void deliver(Event& e);
  void exitsOf(Collider& c);
  void readdPairsOfLayer(int a, int b);
  void buildJoints();
  void buildJoint(JointLink& l);
  void refuseJoint(JointLink& l, const std::string& why);
  void removeConstraint(JointLink& l);
  void dropConstraintsOf(const btRigidBody& b);
  float breakThreshold(const Joint& j) const;
  void checkBrokenJoints();
  static uint64_t pairKey(const Collider& a, const Collider& b);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<SplitBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  RayTree rayTree_;  // the broadphase as closest-hit rays walk it

  std::vector<std::unique_ptr<Proxy>> proxies_;  // every enabled collider
  std::vector<Ref<Collider>> dirty_;
  uint32_t collideMask_[32];
  std::unordered_set<uint64_t> ignoredPairs_;
  std::unordered_map<uint64_t, PairState> pairs_;
  std::vector<Event> events_, delivery_;
  std::vector<ContactPoint> contacts_;              // contact points of this step's events
  Collision scratchA_, scratchB_;                   // reused for enter and stay deliveries
  std::vector<std::unique_ptr<JointLink>> joints_;  // every enabled joint
  bool jointsPending_ = false;  // a joint or a body changed: try to build the waiting joints
  float jointStep_ = 0;         // the step length the break thresholds were set for, seconds
  int followers_ = 0;
  // How far any shape may stand outside its broadphase box: bodies and followers moved after the
  // step refreshed the boxes (metres).
  btScalar staleReach_ = 0;
  uint32_t stepCount_ = 0;
  bool materialsDirty_ = false;
  bool delivering_ = false;
  Vec3 gravity_{0, -9.81f, 0};
};

}  // namespace eng::physics_detail
