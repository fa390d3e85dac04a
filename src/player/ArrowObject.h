#pragma once
// On every pooled arrow (which also carries an AmmoPickup, a rigid body, a box collider and a
// mesh). Launched by the crossbow, it flies as an invisible-at-first trigger and finds what it
// strikes with a short look-ahead ray; it sticks there, hurts what it struck as a bullet would
// (plus the pull's extra damage), and can be collected as one round of ammunition. After
// `waitDuration` it goes back to the pool.
//
// A stuck arrow is never parented to what it struck: it follows an anchor object that is. When the
// struck body is removed the anchor goes with it and the arrow drops to the ground, so no removal
// path (a body cleared, a barrel blown up, a pick-up taken) can destroy a pooled arrow.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace eng {
class BoxCollider;
class Collider;
class MeshRenderer;
class Rigidbody;
}  // namespace eng
class AmmoPickup;
class FPSPlayer;

class ArrowObject : public eng::Component {
  TORVANE_COMPONENT(ArrowObject, eng::Component)

 public:
  float damage = 50.0f;
  float damageAdd = 20.0f;
  float damageAddAmt = 0;     // damageAdd x the weapon's pull strength, set at launch
  float force = 3.0f;
  float velFactor = 0;        // pull strength, set at launch
  float hitCheckDist = 0.4f;
  int rayMask = static_cast<int>(~((1u << 8) | (1u << 11) | (1u << 20) | (1u << 22)));
  float visibleDelay = 0;      // seconds after launch before it is drawn
  float waitDuration = 30.0f;
  int objectPoolIndex = 2;
  bool hit = false, falling = false;
  float hitTime = 0, startTime = 0;
  eng::Ref<eng::Collider> hitCol;
  eng::Ref<eng::Object> emptyObject;  // the anchor on the struck object
  eng::Vec3 scale{1, 1, 1}, initialColSize{0.05f, 0.05f, 0.6f};
  eng::Ref<eng::Rigidbody> myRigidbody;
  eng::Ref<eng::BoxCollider> myBoxCol;
  eng::Ref<eng::MeshRenderer> myMeshRenderer;
  eng::Ref<AmmoPickup> AmmoPickupComponent;
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  float sinkDepth = 0.15f;

  static void describe(eng::ClassBuilder<ArrowObject>& c);
  void awake() override;
  void update() override;

  void InitializeProjectile();
  // Sets what the launching weapon decides: the pull strength (0..1) and the pool entry.
  void launched(float pullStrength, int poolIndex, float delayBeforeVisible);
  void HitTarget(const eng::RaycastHit& h);
  void DeleteEmptyObj();
  // Lets the arrow fall where it is (solid, collectable).
  void drop();
  // Drops every stuck arrow anchored on the object or below it.
  static void releaseArrowsIn(eng::Object& host);
  float damageAmount() const { return damage + damageAddAmt; }

 private:
  void gatherParts();
  void setVisible(bool on);
  void strike(eng::Object& struck, const eng::RaycastHit& h);
  void followAnchor();
  void recycle();
  eng::Vec3 anchorOffset_{0};
  eng::Quat anchorRotation_{1, 0, 0, 0};
  bool anchored_ = false;
};
