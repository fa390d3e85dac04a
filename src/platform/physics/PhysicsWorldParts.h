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

// The pairing class of a collider, kept in its broadphase proxy's mask field (our filters decide
// alone, so Bullet's own use of the field is off): pairs and queries can turn most colliders down
// from the proxy's own fields, without reaching the colliders.
constexpr int kClassTag = 0x40000000, kClassTagBits = static_cast<int>(0xC0000000u);
constexpr int kClassTrigger = 1, kClassAttached = 2, kClassDynamic = 4;

inline int pairingClass(const Proxy& p) {
  return kClassTag | (p.trigger ? kClassTrigger : 0) | (p.attached ? kClassAttached : 0) |
         (p.dynamicAttached ? kClassDynamic : 0);
}
// Whether a proxy's mask field holds a pairing class (a collider of ours).
inline bool tagged(int cls) {
  return (cls & kClassTagBits) == kClassTag;
}

inline Proxy* proxyOf(const btCollisionObject* o) {
  return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}

inline std::string who(const Collider& c) {
  return "\"" + c.gameObject().path() + "\" " + c.componentClass().name;
}

}  // namespace eng::physics_detail
