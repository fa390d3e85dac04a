#pragma once
// A small weapon world for tests: an engine with physics, a main and a weapon camera, a player
// object whose input and movement components are only read (the object stays inactive, so nothing
// overwrites the fields a test sets), and a weapon holder with its audio sources and slots.
#include <memory>
#include <string>
#include <vector>

#include "player/FPSRigidBodyWalker.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/WeaponBehavior.h"
#include "player/WeaponHitReceiver.h"

namespace weapontest {

// Counts what reaches it; answers as the role it is given.
class ReceiverDouble : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(ReceiverDouble, eng::Component)
 public:
  Role role = Role::AI_For_Zombie;
  bool aiEnabled = true;
  int calls = 0;
  float lastDamage = 0;
  Role hitRole() const override { return role; }
  bool hitAIEnabled() const override { return aiEnabled; }
  void ApplyDamage(float d, const eng::Vec3&, const eng::Vec3&, eng::Transform*, bool, bool, eng::Rigidbody*,
                   float) override {
    note(d);
  }
  void ApplyDemange(float d) override { note(d); }
  void HeadShotf(float d) override { note(d); }
  void Die() override { note(0); }
  void FireAtComputer() override { note(0); }
  void Attack() override { note(0); }

 private:
  void note(float d) {
    ++calls;
    lastDamage = d;
  }
};

// Stands in for the mission controller: counts the operations the weapons call on it.
class ControllerDouble : public eng::Component {
  TORVANE_COMPONENT(ControllerDouble, eng::Component)
 public:
  int ammoCalls = 0, zoomOutCalls = 0, grenadeCalls = 0;
  void Ammo() { ++ammoCalls; }
  void Zoom_out() { ++zoomOutCalls; }
  void usegarnade() { ++grenadeCalls; }
  static void describe(eng::ClassBuilder<ControllerDouble>& c);
};

struct Rig {
  Rig();
  ~Rig();
  std::unique_ptr<eng::Engine> engine;
  eng::Object* camera = nullptr;  // "Main Camera" at the origin looking along +Z
  eng::Object* weaponCamera = nullptr;
  eng::Object* player = nullptr;  // inactive: InputControl, FPSRigidBodyWalker, FPSPlayer
  eng::Object* holder = nullptr;  // inactive until activate()
  InputControl* input = nullptr;
  FPSRigidBodyWalker* walker = nullptr;
  FPSPlayer* fpsPlayer = nullptr;
  // Adds a slot below the holder (inactive) with a weapon; returns the weapon.
  WeaponBehavior* addSlot(const std::string& name);
  // A lone firearm: holder with one slot, drawn and ready.
  WeaponBehavior* loneWeapon();
  void activate();
  // Frames of 1/60 s.
  void frames(int n);
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  eng::Object* box(const std::string& name, eng::Vec3 pos, eng::Vec3 size, int layer, const std::string& tag);
};

}  // namespace weapontest
