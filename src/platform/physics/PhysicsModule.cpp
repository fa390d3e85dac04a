/*
 * Runs the physics world inside the engine: installPhysicsModule registers the component classes
 * and adds the module, the engine's fixed step reaches the world through fixedStep, and the world
 * lives as long as the module that owns it.
 */
#include "platform/physics/PhysicsModule.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace eng {

PhysicsModule::PhysicsModule() : world_(std::make_unique<physics_detail::PhysicsWorld>()) {}
// Defined here because unique_ptr needs the complete PhysicsWorld type to delete it, and the
// header only declares that type.
PhysicsModule::~PhysicsModule() = default;

void PhysicsModule::fixedStep(float dt) {
  world_->step(dt);
}

void installPhysicsModule(Engine& engine) {
  // Referencing the classes keeps their registration in the static library's link.
  (void)Collider::staticClass();
  (void)BoxCollider::staticClass();
  (void)SphereCollider::staticClass();
  (void)CapsuleCollider::staticClass();
  (void)MeshCollider::staticClass();
  (void)Rigidbody::staticClass();
  (void)Joint::staticClass();
  (void)FixedJoint::staticClass();
  (void)HingeJoint::staticClass();
  (void)CharacterJoint::staticClass();
  // A repeated call finds the module already there and adds no second world.
  if (!engine.module<PhysicsModule>()) engine.addModule(std::make_unique<PhysicsModule>(), 0);
}

}  // namespace eng
