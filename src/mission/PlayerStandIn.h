#pragma once
// Stand-in for the player on "FPS Player" until the real player component exists: hit points,
// damage with body armour, death and the reports the mission controller expects (Health at start
// and after every change, StartArmor, GameOver 1 s after death), plus test hooks for the weapon
// state the HUD shows (magazine, reserve, weapon name).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class GP_manager;

class PlayerStandIn : public eng::Component {
  TORVANE_COMPONENT(PlayerStandIn, eng::Component)

 public:
  float hitPoints = 100;
  float maximumHitPoints = 100;
  float deathDelay = 1;  // game seconds from death to the game-over screen
  int magazine = 0, reserve = 0;
  std::string weaponName = "Sniper";
  eng::Ref<eng::Object> weapon;  // the weapon model in hand (for the scope's layer switch)

  static void describe(eng::ClassBuilder<PlayerStandIn>& c);

  void start() override;
  void update() override;

  void ApplyDamage(float damage);
  void HealPlayer(float amount);
  void Die();
  void gameover();
  void SetMagazine(int rounds);
  void SetReserve(int rounds);
  void SetWeaponName(std::string name);
  void ThrowGrenade();

  bool dead() const { return dead_; }

 private:
  GP_manager* controller() const;
  void report();
  bool dead_ = false;
};
