#include "profile/ProfileKeys.h"

#include <climits>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/store/ProfileStore.h"
#include "profile/PlayerPref.h"

using eng::Log;
using eng::ProfileStore;

namespace keys {
namespace {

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

std::string named(std::string_view prefix, std::string_view name) {
  if (name.empty()) Log::warning("profile key '" + std::string(prefix) + "': empty name");
  std::string key(prefix);
  key += name;
  return key;
}

int saturatingAdd(std::string_view key, int a, int b) {
  long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX || sum < INT_MIN) {
    Log::warning("profile counter '" + std::string(key) + "' reached the int limit");
    return sum > INT_MAX ? INT_MAX : INT_MIN;
  }
  return static_cast<int>(sum);
}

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
