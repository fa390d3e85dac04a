#pragma once
// The weapon catalogue file (catalogues/weapons.json) as the menu reads it: the in-play slots, the
// store's weapons with prices and stats, the shared upgrade price table and the mission's object
// pool entries. The store reads `store` and `upgradePrice`; the other tables are described here so
// that the file loads and validates as a whole.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Content.h"
#include "platform/core/Reflection.h"

struct StoreSlot {
  int slot = 0;
  int storeIndex = -1;
  std::string name;
  std::string templatePath;
  static void describe(eng::RecordBuilder<StoreSlot>& b);
};

struct StoreWeapon {
  int storeIndex = 0;
  std::string slotName;
  std::string GunName;
  int price = 0;
  std::string currency = "cash";
  int range = 0, upgRange = 0, damage = 0, upgDamage = 0, accuracy = 0, upgAccuracy = 0;
  static void describe(eng::RecordBuilder<StoreWeapon>& b);
};

struct StorePoolEntry {
  int index = 0;
  std::string templatePath;
  int poolSize = 0;
  bool ignorePlayerCollision = false;
  static void describe(eng::RecordBuilder<StorePoolEntry>& b);
};

struct StoreCatalogue {
  static constexpr const char* kDefaultFile = "catalogues/weapons.json";
  // Levels run 0 (not yet set) to 4; the price table is indexed by the current level.
  static constexpr int kMaxLevel = 4;

  std::vector<StoreSlot> slots;
  std::vector<StoreWeapon> store;
  std::vector<int> upgradePrice;
  std::vector<StorePoolEntry> objectPool;
  static void describe(eng::RecordBuilder<StoreCatalogue>& b);

  // Reads and validates the file: store indexes 0, 1, 2, ... in order, a known currency, stats in
  // 0..100, non-negative prices, an upgrade price for every level 0..4. Errors name the entry.
  static bool load(std::string_view file, StoreCatalogue& out, std::vector<eng::ContentError>& errors);
  static void registerContentCheck();
};
