#pragma once
// The bot's choice of gun, as a player makes it: a pellet gun (the shotgun) when zombies are close
// or a crowd of them is coming, a precise one (the sniper) for soldiers and for enemies farther off,
// an automatic rifle where one of them is missing; a gun with no round left is never chosen. It
// reads the inventory as the HUD's weapon bar shows it and changes guns with the touch controls'
// Select Next / Select Previous Weapon, a press at a time, each switch let finish before the next.
#include <string>
#include <unordered_map>

class WeaponBehavior;

namespace eng {
class Object;
}

namespace torvane {

struct BotWeaponNeed {
  const eng::Object* enemy = nullptr;  // the enemy fought (none: keep the gun in hand)
  float distance = 1e30f;              // metres to it
  int zombiesNear = 0;                 // living zombies close to the player
};

class BotWeapons {
 public:
  // One frame. Whether it is changing to another gun (a press this frame or a switch under way).
  bool frame(float now, const BotWeaponNeed& need);
  // A new scene: nothing pending.
  void forget();
  // A gun firing a shot this often (seconds) or oftener is an automatic.
  static constexpr float kAutomaticFireRate = 0.15f;
  // The gun in hand, if any.
  static const WeaponBehavior* gunInHand();
  // Whether the gun in hand fires a spread of pellets.
  static bool pelletsInHand();
  // A shot kicks the view up before its bullet flies: the bot learns by how much from the jump of
  // its aim error (degrees, positive: the view is above the mark) at each shot of the gun in hand,
  // and aims that much lower before it fires. `pitchError` is this frame's.
  void watchKick(float pitchError);
  float kickDegrees() const;

 private:
  struct Kick {
    float degrees = 0;
    int shots = 0;
  };
  std::unordered_map<std::string, Kick> kicks_;  // by gun
  std::string lastGun_;
  int lastMagazine_ = -1;
  float lastPitchError_ = 0;
  float nextPressAt_ = 0;
  int want_ = -1;        // the slot last wanted
  float wantSince_ = 0;  // since when
};

}  // namespace torvane
