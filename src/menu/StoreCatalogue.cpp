/*
 * Binds the catalogue's records to their keys in the data file and checks a loaded file before
 * handing it over. The describe functions name the fields that loadRecord fills; load then applies
 * the rules that field types cannot express. The registered content check runs the same load, so
 * both accept exactly the same files.
 */
#include "menu/StoreCatalogue.h"

void StoreSlot::describe(eng::RecordBuilder<StoreSlot>& b) {
  b.field("slot", &StoreSlot::slot, "weapon number in play");
  b.field("storeIndex", &StoreSlot::storeIndex, "index in the store, -1 when not sold");
  b.field("name", &StoreSlot::name, "weapon name in play");
  // The key and the member differ in name because template is a reserved word in C++.
  b.field("template", &StoreSlot::templatePath, "the slot's weapon template");
}

void StoreWeapon::describe(eng::RecordBuilder<StoreWeapon>& b) {
  b.field("storeIndex", &StoreWeapon::storeIndex, "card order in the store; weapon number = index + 2");
  b.field("slotName", &StoreWeapon::slotName, "the weapon's name in play");
  b.field("GunName", &StoreWeapon::GunName, "name shown by the store");
  b.field("price", &StoreWeapon::price, "purchase price");
  b.field("currency", &StoreWeapon::currency, "\"cash\" or \"medals\"");
  b.field("range", &StoreWeapon::range, "base range bar, 0..100");
  b.field("upgRange", &StoreWeapon::upgRange, "range bar after the last upgrade");
  b.field("damage", &StoreWeapon::damage, "base damage bar");
  b.field("upgDamage", &StoreWeapon::upgDamage, "damage bar after the last upgrade");
  b.field("accuracy", &StoreWeapon::accuracy, "base accuracy bar");
  b.field("upgAccuracy", &StoreWeapon::upgAccuracy, "accuracy bar after the last upgrade");
}

void StorePoolEntry::describe(eng::RecordBuilder<StorePoolEntry>& b) {
  b.field("index", &StorePoolEntry::index, "entry of the mission's object pool");
  b.field("template", &StorePoolEntry::templatePath, "pooled template");
  b.field("poolSize", &StorePoolEntry::poolSize, "copies");
  b.field("ignorePlayerCollision", &StorePoolEntry::ignorePlayerCollision, "copies pass through the player");
}

void StoreCatalogue::describe(eng::RecordBuilder<StoreCatalogue>& b) {
  b.field("slots", &StoreCatalogue::slots, "in-play weapon slots");
  b.field("store", &StoreCatalogue::store, "store weapons in card order");
  b.field("upgradePrice", &StoreCatalogue::upgradePrice,
          "cash price of the next upgrade by current level 0..4");
  b.field("objectPool", &StoreCatalogue::objectPool, "mission object-pool entries");
}

// Errors are appended to the caller's list, which is not cleared first. On any failure the result
// is false and out keeps its previous contents.
bool StoreCatalogue::load(std::string_view file, StoreCatalogue& out,
                          std::vector<eng::ContentError>& errors) {
  StoreCatalogue cat;
  if (!eng::Content::instance().loadRecord(file, cat, errors)) return false;
  bool ok = true;
  // Records a problem without stopping, so one run reports faults across the whole file. An empty
  // object name marks a problem of the file as a whole rather than of one entry.
  auto complain = [&](const std::string& object, const char* field, const std::string& message) {
    errors.push_back({std::string(file), object, "StoreCatalogue", field, message});
    ok = false;
  };
  if (cat.store.empty()) complain("", "store", "the store sells no weapons");
  for (size_t i = 0; i < cat.store.size(); ++i) {
    const StoreWeapon& w = cat.store[i];
    const std::string at = "store[" + std::to_string(i) + "]";
    // The index must equal the position, so the third entry must carry 2; a gap, a duplicate or a
    // swapped pair is rejected.
    if (w.storeIndex != static_cast<int>(i)) complain(at, "storeIndex", "expected " + std::to_string(i));
    if (w.GunName.empty()) complain(at, "GunName", "a store weapon needs a name");
    if (w.currency != "cash" && w.currency != "medals")
      complain(at, "currency", "expected \"cash\" or \"medals\", got \"" + w.currency + "\"");
    if (w.price < 0) complain(at, "price", "a price cannot be negative");
    // The break limits this to one error per weapon, however many of its six stats are out of
    // bounds.
    for (int v : {w.range, w.upgRange, w.damage, w.upgDamage, w.accuracy, w.upgAccuracy})
      if (v < 0 || v > 100) {
        complain(at, "range", "stats run from 0 to 100");
        break;
      }
  }
  // Level 4 is an index too, so five prices are needed; a longer table also passes.
  if (cat.upgradePrice.size() < kMaxLevel + 1)
    complain("", "upgradePrice", "needs a price for every level 0 to 4");
  for (int p : cat.upgradePrice)
    if (p < 0) complain("", "upgradePrice", "a price cannot be negative");
  // Filling a local first and moving it here means the caller never sees a half-checked catalogue.
  if (ok) out = std::move(cat);
  return ok;
}

void StoreCatalogue::registerContentCheck() {
  // Only the errors matter here: the loaded catalogue is dropped when the callback ends.
  eng::Content::instance().registerDataFile(kDefaultFile, [](std::vector<eng::ContentError>& errors) {
    StoreCatalogue cat;
    load(kDefaultFile, cat, errors);
  });
}
