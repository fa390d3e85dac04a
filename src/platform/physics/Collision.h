#pragma once
// What a collision callback receives. Seen from the receiving object: `collider` is the other
// object's collider, each contact normal points from the other collider toward the receiver.
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class Collider;
class Object;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point{0};         // world position, metres
  Vec3 normal{0};        // unit, from the other collider toward this one
  float separation = 0;  // metres; negative when penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;        // the other collider
  Collider* other = nullptr;           // same as collider (kept for readability at call sites)
  Rigidbody* rigidbody = nullptr;      // the other collider's attached body, if any
  Transform* transform = nullptr;      // the other body's transform, else the other collider's
  Object* gameObject = nullptr;        // the other collider's object
  Vec3 relativeVelocity{0};            // other minus this, metres per second
  std::vector<ContactPoint> contacts;  // empty on exit
};

}  // namespace eng
