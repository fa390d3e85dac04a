#pragma once
// Pieces of the physics world shared by its parts (building and stepping, joints, contacts,
// queries); engine-internal.
#include <string>

#include "platform/core/Object.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng::physics_detail {

// Contacts closer than this count as touching (metres): Bullet keeps manifold points up to its
// breaking threshold, which would report bodies a few centimetres apart as touching.
constexpr float kContactOffset = 0.01f;

inline Proxy* proxyOf(const btCollisionObject* o) {
  return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}

inline std::string who(const Collider& c) {
  return "\"" + c.gameObject().path() + "\" " + c.componentClass().name;
}

}  // namespace eng::physics_detail
