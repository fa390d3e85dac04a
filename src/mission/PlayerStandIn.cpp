/*
 * Keeps the player's health and weapon counts and passes them to the mission controller,
 * PlayerPref and the run report. Damage runs through ApplyDamage to Die, which schedules gameover
 * by name after deathDelay. Each frame, update pushes the ammunition counts while game time runs.
 * dead_ is set once and blocks further damage, healing and death.
 */
#include "mission/PlayerStandIn.h"

#include <algorithm>

#include "mission/GP_manager.h"
#include "mission/MissionUi.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(PlayerStandIn)

void PlayerStandIn::describe(eng::ClassBuilder<PlayerStandIn>& c) {
  c.field("hitPoints", &PlayerStandIn::hitPoints, "health points");
  c.field("maximumHitPoints", &PlayerStandIn::maximumHitPoints, "health cap for healing");
  c.field("deathDelay", &PlayerStandIn::deathDelay, "game seconds from death to game over");
  c.field("magazine", &PlayerStandIn::magazine, "rounds in the magazine");
  c.field("reserve", &PlayerStandIn::reserve, "rounds in reserve");
  c.field("weaponName", &PlayerStandIn::weaponName, "name of the weapon in hand");
  c.field("weapon", &PlayerStandIn::weapon, "weapon model in hand");
  c.op("ApplyDamage", &PlayerStandIn::ApplyDamage);
  c.op("HealPlayer", &PlayerStandIn::HealPlayer);
  c.op("Die", &PlayerStandIn::Die);
  c.op("gameover", &PlayerStandIn::gameover);
  c.op("SetMagazine", &PlayerStandIn::SetMagazine);
  c.op("SetReserve", &PlayerStandIn::SetReserve);
  c.op("SetWeaponName", &PlayerStandIn::SetWeaponName);
  c.op("ThrowGrenade", &PlayerStandIn::ThrowGrenade);
}

GP_manager* PlayerStandIn::controller() const {
  // Looked up on each call instead of cached; callers must accept null, which they get while
  // is_apply_chang is false or no GP_Manager object is found.
  if (!PlayerPref::is_apply_chang) return nullptr;
  eng::Object* o = eng::World::instance().find("GP_Manager");
  return o ? o->getComponent<GP_manager>() : nullptr;
}

void PlayerStandIn::report() {
  eng::RunReport::set("player.health", static_cast<double>(hitPoints));
  if (GP_manager* gp = controller()) gp->Health(hitPoints);
}

void PlayerStandIn::start() {
  PlayerPref::CurrentWeaponName = weaponName;
  PlayerPref::CurrentGun = weapon;
  eng::RunReport::set("player.weapon", weaponName);
  report();
}

void PlayerStandIn::update() {
  // The weapon in hand writes its counts and refreshes the HUD every frame while game time runs.
  if (eng::Time::timeScale() <= 0) return;
  // The counts are stored before the controller's Ammo() is called, so a refresh that reads them
  // sees this frame's values.
  PlayerPref::BulletLeft = magazine;
  PlayerPref::Ammo = reserve;
  eng::RunReport::set("player.magazine", magazine);
  eng::RunReport::set("player.reserve", reserve);
  if (GP_manager* gp = controller()) gp->Ammo();
}

void PlayerStandIn::ApplyDamage(float damage) {
  if (dead_) return;
  // While IsPickArmor is set a hit costs no health; the first one also starts the armour, and
  // IsStartArmor keeps later hits from starting it again.
  if (PlayerPref::IsPickArmor) {
    if (!PlayerPref::IsStartArmor) {
      if (GP_manager* gp = controller()) gp->StartArmor();
      PlayerPref::IsStartArmor = true;
    }
    return;
  }
  hitPoints -= damage;
  report();
  // The limit is 1, not 0: a hit of 99.5 on 100 leaves 0.5 and kills. report() runs first, so the
  // controller gets the final health before death.
  if (hitPoints < 1) Die();
}

void PlayerStandIn::HealPlayer(float amount) {
  if (dead_) return;
  // Caps the sum: 90 healed by 25 gives 100 with the default maximum.
  hitPoints = std::min(maximumHitPoints, hitPoints + amount);
  report();
}

void PlayerStandIn::Die() {
  if (dead_) return;
  dead_ = true;
  PlayerPref::IsGameOver = true;
  // IsGameOver is set at once, but the controller's GameOver() waits deathDelay game seconds.
  invoke("gameover", deathDelay);
}

void PlayerStandIn::gameover() {
  MissionUi::setColorCorrection(true);
  if (GP_manager* gp = controller()) gp->GameOver();
}

void PlayerStandIn::SetMagazine(int rounds) {
  magazine = std::max(0, rounds);
}
void PlayerStandIn::SetReserve(int rounds) {
  reserve = std::max(0, rounds);
}
void PlayerStandIn::SetWeaponName(std::string name) {
  weaponName = std::move(name);
  PlayerPref::CurrentWeaponName = weaponName;
  eng::RunReport::set("player.weapon", weaponName);
}

void PlayerStandIn::ThrowGrenade() {
  // The inventory checks that a grenade is available before the throw.
  if (PlayerPref::TotalGrenade < 1) return;
  if (GP_manager* gp = controller()) gp->usegarnade();
}
