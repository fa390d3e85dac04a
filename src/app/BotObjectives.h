#pragma once
// The bot's errands besides fighting: defusing bombs (walk up, look at it until it says STOP),
// shooting computer targets, and restocking ammunition and health from pick-ups when low. Each
// frame it names what the bot should go for instead of the nearest enemy, or nothing; the bot
// still does everything through the touch-control layer. An errand that does not come off in
// time is given up, so a bomb or box out of reach never stalls the bot.
#include <unordered_map>

#include "platform/core/Math.h"

namespace eng {
class Object;
}

namespace torvane {

struct BotGoal {
  enum class Kind { None, Defuse, Shoot, Collect };
  Kind kind = Kind::None;
  eng::Object* object = nullptr;
  eng::Vec3 aimPoint{0};
  float standDistance = 0;  // metres (horizontal) to close in to before standing still
  bool fire = false;        // shoot once aimed
  explicit operator bool() const { return kind != Kind::None; }
};

class BotObjectives {
 public:
  // `enemy` is the nearest living enemy (or none) and `enemyDistance` its distance.
  BotGoal choose(const eng::Vec3& pos, const eng::Object* enemy, float enemyDistance, float now);
  // Whether a shot from the eye at the aim point passes well clear of every living hostage.
  static bool clearOfHostages(const eng::Vec3& eye, const eng::Vec3& aim);
  // Whether the weapon in hand is a melee one (the knife): its counter shows no reserve to run dry,
  // and ammunition boxes fill only a gun in hand.
  static bool meleeInHand();
  // Whether no gun the player carries has a round left, in the magazine or in reserve.
  static bool gunsDry();
  // Objectives (bombs, computers) the mission still waits for.
  static int objectivesLeft();

 private:
  BotGoal pickFor(const eng::Vec3& pos, bool wantHealth, bool wantAmmo);
  bool expired(const eng::Object& o, float allowSeconds) const;
  std::unordered_map<const eng::Object*, float> spent_;  // seconds spent on each errand
  float lastNow_ = 0;
  const eng::Object* lastErrand_ = nullptr;
  int errands_ = 0;
};

}  // namespace torvane
