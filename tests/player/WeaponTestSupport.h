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

// Counts the hits that reach it; stands for the receiver class it is given.
class ReceiverDouble : public eng::Component, public WeaponHitReceiver {
  TORVANE_COMPONENT(ReceiverDouble, eng::Component)
 public:
  std::string standsFor = "AI_For_Zombie";
  bool aiEnabled = true;
  int calls = 0;
  float lastDamage = 0;
  std::string_view receiverName() const override { return standsFor; }
  bool acceptsHits() const override { return aiEnabled; }
  void takeHit(const WeaponHit& h) override {
    ++calls;
    lastDamage = h.damage;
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
