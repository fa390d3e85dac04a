#pragma once
// What the pick-ups (ammunition, health, weapons, drink, food, a stuck arrow) share: finding the
// player, letting the player walk through them, their sound, and their removal, which first hands
// back the pooled bullet marks on them and lets arrows stuck in them drop. A pick-up also tells
// the use ray what to show: its reticle picture and a prompt line ("Ammo full", "Swap M1911 for
// Shotgun").
#include <string>

#include "platform/core/Math.h"

namespace eng {
class Object;
}
class FPSPlayer;
class PlayerWeapons;

class PickupItem {
 public:
  virtual ~PickupItem() = default;
  // The prompt under the crosshair while the use ray rests on it; "" for none.
  virtual std::string usePrompt() const = 0;
  // The name of its reticle picture ("ammo", "health", "weapon", "swap", "nopickup", ...).
  virtual std::string reticlePicture() const = 0;

  // The nearest pick-up on the object or its ancestors, or nullptr.
  static PickupItem* findUp(eng::Object& obj);

  // ---- shared steps ----
  static FPSPlayer* player();         // through the main camera's links, else "FPS Player"
  static PlayerWeapons* inventory();  // the same way, the weapon holder's inventory
  static void ignorePlayer(eng::Object& pickup);
  // The pick-up sound at a position (volume 0.75, fully positional, 1 to 500 m); "" plays nothing.
  static void playSound(const std::string& clip, const eng::Vec3& at);
  // Marks go back to the pool, arrows stuck in it drop; then the object is destroyed, or handed
  // back to pool entry `poolIndex` when that is not 0.
  static void remove(eng::Object& pickup, int poolIndex = 0);
  static void freePooledObjects(eng::Object& pickup);
  // "pickups.<name>" = "taken at <t> s" in the run report.
  static void reportTaken(const eng::Object& pickup);
  // Sounds played by pick-ups since the scene started (tests and the report).
  static int soundsPlayed();
  static void resetCounters();
};
