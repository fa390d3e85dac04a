#include "app/BotWeapons.h"
#include "app/BotSight.h"

#include <algorithm>
#include <cmath>

#include "enemies/AI.h"
#include "platform/core/Object.h"
#include "platform/ui/TouchInput.h"
#include "player/PlayerWeapons.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

namespace torvane {
namespace {

constexpr float kZombieClose = 9.0f;     // metres: a zombie this close is met with pellets
constexpr float kSoldierClose = 4.0f;    // metres: a soldier this close too
constexpr int kCrowd = 3;                // this many zombies close by are a crowd
constexpr float kFar = 18.0f;            // metres: farther, aimed rounds before an automatic's spray
constexpr float kSettleSeconds = 0.25f;  // a wish held this long before the gun is changed
constexpr float kPressEvery = 1.2f;      // seconds between presses (a switch takes about one)
constexpr float kSteadyAim = 1.0f;       // degrees: a shot fired this close to the mark shows the kick
constexpr float kKickLearning = 0.3f;    // share of each new shot's kick in the estimate
constexpr float kMaxKick = 6.0f;         // degrees: a jump beyond is not the gun's

enum class Kind { Pellets, Precise, Automatic, Other };

Kind kindOf(const WeaponBehavior& w) {
  if (w.projectileCount > 1) return Kind::Pellets;
  if (w.shotSpread <= 0.01f) return Kind::Precise;
  if (w.fireRate <= BotWeapons::kAutomaticFireRate) return Kind::Automatic;
  return Kind::Other;
}

bool usable(const WeaponBehavior* w) {
  return w && w->haveWeapon && w->cycleSelect && !w->unarmed && !w->isMelee() && !w->IsGarnade &&
         w->bulletsLeft + w->ammo > 0;
}

// Higher is better for the fight at hand.
int rank(Kind k, bool close, bool soldier, bool far) {
  if (close) {
    switch (k) {
      case Kind::Pellets: return 4;
      case Kind::Automatic: return 3;
      case Kind::Precise: return 2;
      case Kind::Other: return 1;
    }
  }
  if (soldier) {
    switch (k) {
      case Kind::Precise: return 4;
      case Kind::Automatic: return 3;
      case Kind::Other: return 2;
      case Kind::Pellets: return 1;
    }
  }
  // Far off, an automatic's spray is mostly wasted: one aimed round does more.
  switch (k) {
    case Kind::Automatic: return far ? 3 : 4;
    case Kind::Precise: return far ? 4 : 3;
    case Kind::Other: return 2;
    case Kind::Pellets: return 1;
  }
  return 0;
}

PlayerWeapons* inventory() {
  const auto found = BotSight::all<PlayerWeapons>();
  return found.empty() ? nullptr : found.front();
}

// Presses of Select Next Weapon (+1) that take the inventory from `from` to `to`, as the weapon bar
// steps through the guns carried.
int stepsTo(const PlayerWeapons& inv, int from, int to, int dir) {
  const int n = inv.slotCount();
  int steps = 0;
  for (int k = 1, i = from; k <= n; ++k) {
    i = ((i + dir) % n + n) % n;
    const WeaponBehavior* w = inv.weaponAt(i);
    if (!w || !w->haveWeapon || !w->cycleSelect) continue;
    ++steps;
    if (i == to) return steps;
  }
  return n + 1;
}

}  // namespace

const WeaponBehavior* BotWeapons::gunInHand() {
  const eng::Object* gun = PlayerPref::CurrentGun.get();
  return gun ? gun->getComponent<WeaponBehavior>() : nullptr;
}

bool BotWeapons::pelletsInHand() {
  const WeaponBehavior* w = gunInHand();
  return w && usable(w) && kindOf(*w) == Kind::Pellets;
}

bool BotWeapons::frame(float now, const BotWeaponNeed& need) {
  PlayerWeapons* inv = inventory();
  if (!inv || !need.enemy) {
    want_ = -1;
    return false;
  }
  if (inv->switching) return true;
  const bool soldier = need.enemy->getComponent<AI>() != nullptr;
  const bool close = need.distance < (soldier ? kSoldierClose : kZombieClose) || need.zombiesNear >= kCrowd;
  const int inHand = inv->currentWeapon;
  int best = -1, bestRank = -1;
  for (int i = 0; i < inv->slotCount(); ++i) {
    const WeaponBehavior* w = inv->weaponAt(i);
    if (!usable(w)) continue;
    // The gun in hand wins a tie: a change costs a second without a shot.
    const int r = rank(kindOf(*w), close, soldier, need.distance > kFar) * 2 + (i == inHand ? 1 : 0);
    if (r > bestRank) {
      bestRank = r;
      best = i;
    }
  }
  if (best < 0 || best == inHand) {
    want_ = -1;
    return false;
  }
  if (best != want_) {
    want_ = best;
    wantSince_ = now;
  }
  if (now - wantSince_ < kSettleSeconds) return false;
  if (now >= nextPressAt_) {
    const bool forward = stepsTo(*inv, inHand, best, +1) <= stepsTo(*inv, inHand, best, -1);
    eng::TouchInput::tap(forward ? "Select Next Weapon" : "Select Previous Weapon");
    nextPressAt_ = now + kPressEvery;
  }
  return true;
}

void BotWeapons::watchKick(float pitchError) {
  // The gun's own counter: the HUD's follows a frame later, when the kick already shows.
  const WeaponBehavior* w = gunInHand();
  const std::string gun = w ? w->gameObject().name() : std::string();
  const int mag = w ? w->bulletsLeft : -1;
  // One round fewer with the same gun in hand: a shot went off since the last frame. A jump down
  // or a large one is the aim moving to another mark (the shot killed), not the kick.
  const float jump = pitchError - lastPitchError_;
  if (gun == lastGun_ && mag == lastMagazine_ - 1 && std::fabs(lastPitchError_) < kSteadyAim && jump > 0 &&
      jump < kMaxKick) {
    Kick& k = kicks_[gun];
    k.degrees = k.shots == 0 ? jump : k.degrees + (jump - k.degrees) * kKickLearning;
    ++k.shots;
  }
  lastGun_ = gun;
  lastMagazine_ = mag;
  lastPitchError_ = pitchError;
}

float BotWeapons::kickDegrees() const {
  const eng::Object* inHand = PlayerPref::CurrentGun.get();
  auto it = inHand ? kicks_.find(inHand->name()) : kicks_.end();
  return it == kicks_.end() ? 0.0f : it->second.degrees;
}

void BotWeapons::forget() {
  lastGun_.clear();
  lastMagazine_ = -1;
  lastPitchError_ = 0;
  nextPressAt_ = 0;
  want_ = -1;
  wantSince_ = 0;
}

}  // namespace torvane
