/*
 * Builds the text of computed profile keys, declares ranges for stored numbers, and carries out
 * the two kinds of update to saved totals. The ranges are handed to ProfileStore during static
 * initialisation. Lifetime counters live in the store alone, so an update reads, adds and writes
 * there. Balances also have a live copy in PlayerPref, and an update starts from that copy and
 * overwrites the stored value, so a load must come before the first change.
 */
#include "profile/ProfileKeys.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/store/ProfileStore.h"
#include "profile/PlayerPref.h"

using eng::Log;
using eng::ProfileStore;

namespace keys {
namespace {

// Logs a negative number and goes on with 0, so Star(-2) gives "Star 0" and shares the entry of
// card 0.
std::string numbered(std::string_view prefix, int n) {
  if (n < 0) {
    Log::error("profile key '" + std::string(prefix) + "': negative number " + std::to_string(n) +
               " used as 0");
    n = 0;
  }
  std::string key(prefix);
  key += std::to_string(n);
  return key;
}

// An empty name is only logged; the bare prefix comes back as the key.
std::string named(std::string_view prefix, std::string_view name) {
  if (name.empty()) Log::warning("profile key '" + std::string(prefix) + "': empty name");
  std::string key(prefix);
  key += name;
  return key;
}

// Adds in 64 bits, where two ints cannot overflow, and then clamps: 2147483647 plus 1 gives
// 2147483647 and a log line.
int saturatingAdd(std::string_view key, int a, int b) {
  long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX || sum < INT_MIN) {
    Log::warning("profile counter '" + std::string(key) + "' reached the int limit");
    return sum > INT_MAX ? INT_MAX : INT_MIN;
  }
  return static_cast<int>(sum);
}

// What each stored number may hold. A read outside the range (a hand-edited or damaged profile)
// gives the nearest bound and one log line, so no game code meets a negative balance or an upgrade
// level of two thousand million.
struct StoredRange {
  std::string_view key;
  // True for an entry whose text is the start of computed keys. The blank ending "Total " keeps
  // that entry apart from "TotalDoller" and the other balances, which have entries of their own.
  bool isPrefix;
  double min, max;
};
constexpr double kAnyCount = INT_MAX;
// Progress under prefix::TempPercentage has no entry here: a claimed quest stores a negative
// marker there, which a lower bound of 0 would lose.
constexpr StoredRange kStoredRanges[] = {
    {TotalDoller, false, 0, kAnyCount},
    {TotalMedal, false, 0, kAnyCount},
    {TotalGarnade, false, 0, kAnyCount},
    {TotalArmor, false, 0, kAnyCount},
    {Total_unlock_levels, false, 0, kAnyCount},
    {TutotialComplete, false, 0, 1},
    {Primary, false, 0, kAnyCount},
    {Secandary, false, 0, kAnyCount},
    {upgradegrenade, false, 0, 4},
    {upgradearmor, false, 0, 4},
    {TotalTimePlayed, false, 0, FLT_MAX},
    {TotalDistanceShot, false, 0, kAnyCount},
    {sound, false, 0, 1},
    {music, false, 0, 1},
    {autoshoot, false, 0, 1},
    {lowquality, false, 0, 1},
    {IsRate, false, 0, 1},
    {prefix::Star, true, 0, kAnyCount},
    {prefix::IsGunBuyed, true, 0, 1},
    {prefix::upgrade, true, 0, 4},  // weapon upgrade levels 1 to 4; 0 while not bought
    {prefix::Total, true, 0, kAnyCount},  // every lifetime counter
    {prefix::TaskCompleted, true, 0, 1},
};

// Runs the lambda for its effect during static initialisation; the bool only gives it something to
// initialise.
[[maybe_unused]] const bool kRangesDeclared = [] {
  for (const StoredRange& r : kStoredRanges) ProfileStore::setRange(r.key, r.min, r.max, r.isPrefix);
  return true;
}();

}  // namespace

std::string Star(int missionCard) {
  return numbered(prefix::Star, missionCard);
}
std::string IsGunBuyed(int weapon) {
  return numbered(prefix::IsGunBuyed, weapon);
}
std::string upgrade(int weapon) {
  return numbered(prefix::upgrade, weapon);
}
std::string PlusRange(int weapon) {
  return numbered(prefix::PlusRange, weapon);
}
std::string PlusDamage(int weapon) {
  return numbered(prefix::PlusDamage, weapon);
}
std::string PlusAccuracy(int weapon) {
  return numbered(prefix::PlusAccuracy, weapon);
}
std::string Total(std::string_view shotType) {
  return named(prefix::Total, shotType);
}
std::string TotalEnemiesKillsByWeapon(std::string_view weapon) {
  return named(prefix::TotalEnemiesKillsByWeapon, weapon);
}
std::string TotalEnemiesKillInMission(int mission) {
  return numbered(prefix::TotalEnemiesKillInMission, mission);
}
std::string TotalEnemyInMission(int mission) {
  return numbered(prefix::TotalEnemyInMission, mission);
}
std::string TaskCompleted(int quest) {
  return numbered(prefix::TaskCompleted, quest);
}
std::string TempPercentage(int quest) {
  return numbered(prefix::TempPercentage, quest);
}

int addToCounter(std::string_view key, int delta) {
  int value = saturatingAdd(key, ProfileStore::getInt(key, 0), delta);
  ProfileStore::setInt(key, value);
  return value;
}

// The sum is checked before writing, so a NaN or infinite delta leaves the stored total as it was,
// and the caller gets that total back.
float addToFloatCounter(std::string_view key, float delta) {
  float value = ProfileStore::getFloat(key, 0.0f) + delta;
  if (!std::isfinite(value)) {
    // The store refuses it anyway; keep the old total rather than poison it.
    Log::error("profile counter '" + std::string(key) + "': non-finite result ignored");
    return ProfileStore::getFloat(key, 0.0f);
  }
  ProfileStore::setFloat(key, value);
  return value;
}

}  // namespace keys

namespace Balance {
namespace {

// Starts from the live copy, not the store. With 500 stored and a copy still at 0, adding 50 would
// store 50, so load the balance first. A copy of 30 with a delta of -50 comes to -20 and is kept
// at 0.
int apply(int& copy, std::string_view key, int delta) {
  long long value = static_cast<long long>(copy) + delta;
  if (value < 0) {
    Log::warning("balance '" + std::string(key) + "' would become " + std::to_string(value) + "; kept at 0");
    value = 0;
  } else if (value > INT_MAX) {
    Log::warning("balance '" + std::string(key) + "' reached the int limit");
    value = INT_MAX;
  }
  copy = static_cast<int>(value);
  ProfileStore::setInt(key, copy);
  return copy;
}

}  // namespace

int addDoller(int delta) {
  return apply(PlayerPref::TotalDoller, keys::TotalDoller, delta);
}
int addMedal(int delta) {
  return apply(PlayerPref::TotalMedal, keys::TotalMedal, delta);
}
int addGrenade(int delta) {
  return apply(PlayerPref::TotalGrenade, keys::TotalGarnade, delta);
}
int addArmor(int delta) {
  return apply(PlayerPref::TotalArmor, keys::TotalArmor, delta);
}

void loadDollerAndMedal() {
  PlayerPref::TotalDoller = ProfileStore::getInt(keys::TotalDoller, 0);
  PlayerPref::TotalMedal = ProfileStore::getInt(keys::TotalMedal, 0);
}

void loadAll() {
  loadDollerAndMedal();
  PlayerPref::TotalGrenade = ProfileStore::getInt(keys::TotalGarnade, 0);
  PlayerPref::TotalArmor = ProfileStore::getInt(keys::TotalArmor, 0);
}

}  // namespace Balance
