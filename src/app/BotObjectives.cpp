#include "app/BotObjectives.h"
#include "app/BotSight.h"

#include <algorithm>
#include <limits>

#include "mission/GP_manager.h"
#include "objectives/ComputerDestroy.h"
#include "objectives/Hostage.h"
#include "objectives/TimeBomb.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "player/AmmoPickup.h"
#include "player/FPSPlayer.h"
#include "player/HealthPickup.h"
#include "player/PlayerWeapons.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"

namespace torvane {
namespace {

// Tuning of the errands.
constexpr float kFightFirstDistance = 14;        // metres: an enemy this close is dealt with first
constexpr float kPointBlank = 5;                 // metres: an enemy this close is fought first, hurry or not
constexpr float kHurrySeconds = 75;              // countdown seconds left at which objectives come first
constexpr float kLowHealth = 70;                 // hit points below which it looks for first aid
constexpr float kDireHealth = 35;                // below this it goes for first aid even with enemies close
constexpr int kLowMagazine = 5;                  // rounds: with no reserve and this few, it restocks
constexpr float kDefuseStand = 3.0f;             // metres from a bomb where it stops and looks
constexpr float kShootStand = 9.0f;              // metres from a computer where it stops and shoots
constexpr float kCollectStand = 0.9f;            // metres from a pick-up
constexpr float kHostageMargin = 1.0f;           // metres a shot must pass clear of a hostage
constexpr float kHostageMarginPerMetre = 0.08f;  // and this much more per metre of distance
constexpr float kMissCarries = 30.0f;            // metres a shot that misses flies on past its mark
constexpr float kDefuseAllow = 45, kShootAllow = 40, kCollectAllow = 20;  // seconds per errand

eng::Vec3 centreOf(const eng::Object& o) {
  if (auto* c = o.getComponentInChildren<eng::Collider>()) return c->bounds().center;
  return o.transform().position();
}

float flatDistance(const eng::Vec3& a, const eng::Vec3& b) {
  eng::Vec3 d = a - b;
  d.y = 0;
  return glm::length(d);
}

template <class T, class Pred>
T* nearest(const eng::Vec3& pos, Pred usable) {
  T* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  for (T* c : BotSight::all<T>()) {
    if (!c->enabled() || !c->gameObject().activeInHierarchy() || c->gameObject().isDestroyed() || !usable(*c))
      continue;
    float d = flatDistance(pos, c->transform().position());
    if (d < bestD) {
      bestD = d;
      best = c;
    }
  }
  return best;
}

}  // namespace

bool BotObjectives::clearOfHostages(const eng::Vec3& eye, const eng::Vec3& aim) {
  const eng::Vec3 d = aim - eye;
  const float len = glm::length(d);
  if (len < 1e-3f) return true;
  const eng::Vec3 dir = d / len;
  for (Hostage* h : BotSight::all<Hostage>()) {
    if (h->isDead) continue;
    const eng::Vec3 base = h->transform().position();
    // Feet to head: a kneeling hostage is about 1.4 m tall, a standing one 1.8 m.
    for (float y : {0.2f, 0.8f, 1.5f}) {
      const eng::Vec3 c = base + eng::Vec3(0, y, 0);
      const float along = glm::dot(c - eye, dir);
      if (along < 0 || along > len + kMissCarries) continue;
      // Keep a margin for the aim error, the recoil and the spread: a metre, more further away.
      const float miss = glm::length(c - (eye + dir * along));
      if (miss < kHostageMargin + along * kHostageMarginPerMetre) return false;
    }
  }
  return true;
}

bool BotObjectives::meleeInHand() {
  const eng::Object* gun = PlayerPref::CurrentGun.get();
  const WeaponBehavior* w = gun ? gun->getComponent<WeaponBehavior>() : nullptr;
  return w && w->isMelee();
}

bool BotObjectives::gunsDry() {
  for (PlayerWeapons* inv : BotSight::all<PlayerWeapons>()) {
    for (int i = 0; i < inv->slotCount(); ++i) {
      const WeaponBehavior* w = inv->weaponAt(i);
      if (w && w->haveWeapon && !w->unarmed && !w->isMelee() && !w->IsGarnade && w->bulletsLeft + w->ammo > 0)
        return false;
    }
    return true;
  }
  return false;
}

int BotObjectives::objectivesLeft() {
  int n = 0;
  for (TimeBomb* b : BotSight::all<TimeBomb>()) n += b->IsDifuseBump ? 0 : 1;
  for (ComputerDestroy* c : BotSight::all<ComputerDestroy>())
    n += c->Firecomplete ? 0 : 1;
  return n;
}

bool BotObjectives::expired(const eng::Object& o, float allowSeconds) const {
  auto it = spent_.find(&o);
  return it != spent_.end() && it->second > allowSeconds;
}

BotGoal BotObjectives::choose(const eng::Vec3& pos, const eng::Object* enemy, float enemyDistance,
                              float now) {
  // At most a frame's worth a call: the clock does not start at 0 in a mission played after
  // others (the campaign), and the first call must not charge the whole run to one errand.
  const float dt = std::clamp(now - lastNow_, 0.0f, 0.25f);
  lastNow_ = now;
  FPSPlayer* player = nullptr;
  if (eng::Object* p = eng::World::instance().find("FPS Player")) player = p->getComponent<FPSPlayer>();
  const bool wantHealth = player && player->hitPoints < kLowHealth;
  const bool wantAmmo = PlayerPref::Ammo == 0 && PlayerPref::BulletLeft <= kLowMagazine;
  // With the countdown running low the objectives come before the enemies at hand.
  const GP_manager* gp = GP_manager::ins.get();
  const bool hurry = PlayerPref::isExtraItemPick && gp && gp->tempt < kHurrySeconds;
  // One at arm's length is fought first even then: no errand is done with it clawing at the back.
  const bool fightFirst = enemy && (enemyDistance < kPointBlank || (enemyDistance < kFightFirstDistance && !hurry));
  const bool dire = player && player->hitPoints < kDireHealth;
  // No gun carried has a round left (the inventory says so at once; the counters lag while weapons
  // change): rounds are fetched even with enemies at hand.
  const bool outOfRounds = gunsDry();
  // An enemy at hand is fought first (with another weapon when this one is dry), unless health is
  // dire or no weapon has a round left.
  BotGoal g = fightFirst ? (dire || outOfRounds ? pickFor(pos, dire, outOfRounds) : BotGoal{})
                         : pickFor(pos, wantHealth, wantAmmo || outOfRounds);
  if (fightFirst && g.kind != BotGoal::Kind::Collect) g = {};
  if (g) spent_[g.object] += dt;
  const eng::Object* errand = g ? g.object : nullptr;
  if (errand != lastErrand_) {
    lastErrand_ = errand;
    eng::RunReport::set("bot.errand", errand ? errand->name() : std::string("fight"));
    if (errand) ++errands_;
    eng::RunReport::set("bot.errands", errands_);
  }
  return g;
}

BotGoal BotObjectives::pickFor(const eng::Vec3& pos, bool wantHealth, bool wantAmmo) {
  BotGoal g;
  auto collectable = [&](auto& c) {
    return c.gameObject().compareTag("Usable") && !expired(c.gameObject(), kCollectAllow);
  };
  if (wantHealth)
    if (HealthPickup* h = nearest<HealthPickup>(pos, collectable)) {
      g = {BotGoal::Kind::Collect, &h->gameObject(), centreOf(h->gameObject()), kCollectStand, false};
      return g;
    }
  if (wantAmmo)
    if (AmmoPickup* a = nearest<AmmoPickup>(pos, collectable)) {
      g = {BotGoal::Kind::Collect, &a->gameObject(), centreOf(a->gameObject()), kCollectStand, false};
      return g;
    }
  if (TimeBomb* b = nearest<TimeBomb>(
          pos, [&](TimeBomb& t) { return !t.IsDifuseBump && !expired(t.gameObject(), kDefuseAllow); })) {
    g = {BotGoal::Kind::Defuse, &b->gameObject(), centreOf(b->gameObject()), kDefuseStand, false};
    return g;
  }
  if (ComputerDestroy* c = nearest<ComputerDestroy>(pos, [&](ComputerDestroy& t) {
        return !t.Firecomplete && !expired(t.gameObject(), kShootAllow);
      })) {
    g = {BotGoal::Kind::Shoot, &c->gameObject(), centreOf(c->gameObject()), kShootStand, true};
    return g;
  }
  return g;
}

}  // namespace torvane
