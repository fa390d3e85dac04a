#pragma once
// A small physics world for tests: an engine with the physics module, helpers to place colliders
// and bodies, and a component that records the contact events its object receives.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace phystest {

// Appends "<object>:<event>:<other object>" to a shared journal.
class ContactRecorder : public eng::Component {
  TORVANE_COMPONENT(ContactRecorder, eng::Component)
 public:
  void onTriggerEnter(eng::Collider& o) override { note("triggerEnter", o); }
  void onTriggerStay(eng::Collider& o) override { note("triggerStay", o); }
  void onTriggerExit(eng::Collider& o) override { note("triggerExit", o); }
  void onCollisionEnter(const eng::Collision& c) override {
    note("collisionEnter", *c.collider);
    lastContacts = c.contacts;
  }
  void onCollisionStay(const eng::Collision& c) override {
    note("collisionStay", *c.collider);
    stayContacts = c.contacts;
  }
  void onCollisionExit(const eng::Collision& c) override { note("collisionExit", *c.collider); }
  std::vector<eng::ContactPoint> lastContacts;  // of the last enter
  std::vector<eng::ContactPoint> stayContacts;  // of the last stay
  static std::vector<std::string>& journal();

 private:
  void note(const char* what, eng::Collider& other);
};

struct World {
  World();
  ~World();
  eng::Object* box(const char* name, eng::Vec3 pos, eng::Vec3 size, int layer = 0, bool trigger = false);
  eng::Object* sphere(const char* name, eng::Vec3 pos, float radius, int layer = 0, bool trigger = false);
  eng::Rigidbody* body(eng::Object* o, float mass = 1, bool kinematic = false);
  // Frames of exactly one fixed step each.
  void steps(int n);
  bool logged(const std::string& part) const;
  std::unique_ptr<eng::Engine> engine;
  std::vector<std::string> warnings;
  int sink = 0;
};

// Journal entries that mention `who` (compacting repeated stays into one entry).
std::vector<std::string> eventsOf(const std::string& who);

}  // namespace phystest
