#pragma once
// Records of the menu's interface references, one per panel, set in the menu scene. The weapon
// store's catalogue arrays are filled from the catalogue file when the menu starts.
#include <string>
#include <vector>

#include "mission/AllMissionInfo.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace mm {

using ObjRef = eng::Ref<eng::Object>;

// The main panel's balance labels.
struct Menu {
  ObjRef TxtMedal, TxtCash;
  static void describe(eng::RecordBuilder<Menu>& b) {
    b.field("TxtMedal", &Menu::TxtMedal, "medal balance label");
    b.field("TxtCash", &Menu::TxtCash, "cash balance label");
  }
};

// The mission cards.
struct LevelSelection {
  std::vector<ObjRef> LevelSelectionO;
  std::vector<ObjRef> LoadingSlder;     // each card's "Slider", taken at start-up
  std::vector<std::string> Star;
  eng::Ref<AllMissionInfo> info;
  static void describe(eng::RecordBuilder<LevelSelection>& b) {
    b.field("LevelSelectionO", &LevelSelection::LevelSelectionO,
            "mission cards in mission order (card i is mission i + 1)");
    b.field("Star", &LevelSelection::Star, "star sprites indexed by rating; entry 0 on locked cards");
    b.field("info", &LevelSelection::info, "the mission catalogue");
  }
};

// The weapon store and the item shop.
struct Weapon {
  // Catalogue, by store index (filled from the catalogue file).
  std::vector<std::string> GunName;
  std::vector<int> GunPrice;
  std::vector<bool> IsBuyedByDoller;
  std::vector<int> upgradePrice;
  std::vector<int> range, damage, accuracy, upgRange, upgDamage, upgAccuracy;
  std::vector<std::string> slotName;  // the weapon's name in play

  std::vector<ObjRef> Gun;       // 3-D models of the detail view
  std::vector<ObjRef> GunPanel;  // weapon cards
  ObjRef slRange, slDamage, slAccuracy, slUpgRange, slUpgDamage, slUpgAccuracy;
  ObjRef slBRange, slBDamage, slBAccuracy, slBUpgRange, slBUpgDamage, slBUpgAccuracy;
  ObjRef slBPlusRange, slBPlusDamage, slBPlusAccuracy;
  ObjRef TxtTotalDaller, TxtTotalMedal, TxtTotalArmor, TxtTotalGarnade, TxtGunName;
  ObjRef Buy, upgrade, primary, secondary;
  eng::Color Select_Pr_Sec{0.18f, 0.65f, 0.32f, 1}, UnSelect_Pr_Sec{0.25f, 0.27f, 0.31f, 1};
  std::vector<ObjRef> CUpdrage;  // level markers 0..4
  ObjRef CTxtupgradePrice, txtCDollerBuy, TxtCMedalUpgrade, CDoller, CMedal;
  ObjRef CSliders, CGarnade, CArmor, BtnOtherItem, BtnGuns;
  ObjRef LOfMondy, SWantoBuyGun, SWantoUpgradeGun;
  // Items.
  int grenadePrice = 100;
  int ArmorPrice = 100;
  std::vector<int> OtherItemPrice;  // medals, by current level 0..4
  ObjRef ItemUpgrade, SWantoBuyOtherItem, SWantoUpgradeItem;

  int count() const { return static_cast<int>(GunName.size()); }

  static void describe(eng::RecordBuilder<Weapon>& b);
};

// The quest panel's labels (the quest list itself belongs to the quests).
struct Quest {
  ObjRef TxtMedal, TxtCash, TxtGarnade, TxtArmor;
  static void describe(eng::RecordBuilder<Quest>& b) {
    b.field("TxtMedal", &Quest::TxtMedal, "medal balance label");
    b.field("TxtCash", &Quest::TxtCash, "cash balance label");
    b.field("TxtGarnade", &Quest::TxtGarnade, "grenade count label");
    b.field("TxtArmor", &Quest::TxtArmor, "armour count label");
  }
};

// The statistics labels.
struct Score {
  ObjRef TxtKill, TxtHeadshot, TxtMedal, TxtCash, TxtTotalTime;
  static void describe(eng::RecordBuilder<Score>& b) {
    b.field("TxtKill", &Score::TxtKill, "lifetime kills");
    b.field("TxtHeadshot", &Score::TxtHeadshot, "lifetime headshots");
    b.field("TxtMedal", &Score::TxtMedal, "medals");
    b.field("TxtCash", &Score::TxtCash, "cash");
    b.field("TxtTotalTime", &Score::TxtTotalTime, "time played, mm:ss");
  }
};

// The offers panel's balance labels.
struct Store {
  ObjRef TxtMedal, TxtCash;
  static void describe(eng::RecordBuilder<Store>& b) {
    b.field("TxtMedal", &Store::TxtMedal, "medal balance label");
    b.field("TxtCash", &Store::TxtCash, "cash balance label");
  }
};

}  // namespace mm
