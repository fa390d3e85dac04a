#pragma once
// The main menu's controller on the menu object: start-up (first-run defaults, balances, mission
// cards, equipped weapons), the balance labels and their count-up, and the operations the menu's
// buttons call: the weapon store, the item shop, level selection, statistics and sharing.
//
// Balances always live in PlayerPref and the profile store together (Balance::*); the menu shows
// PlayerPref's values, so anything that credits a balance while the menu is open (a video reward,
// a quest claim) calls ResetDoler() through MM_manager::instance and the labels follow.
#include <map>
#include <string>
#include <vector>

#include "menu/MM_records.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

class MM_manager : public eng::Component {
  TORVANE_COMPONENT(MM_manager, eng::Component)

 public:
  int total_level_unlock = 1;
  mm::Menu OBMenu;
  mm::LevelSelection OBLevelselection;
  mm::Weapon OBWeapon;
  mm::Quest OBQuest;
  mm::Score OBScore;
  mm::Store OBStore;
  int plus_range = 0, plus_demage = 0, plus_accuracy = 0;
  std::string otheritem, otheritemtype, itemtype;
  eng::Ref<eng::Object> CurrentGun;
  eng::Ref<eng::Object> CurrentUpgradeGun_Level;
  eng::Ref<eng::Object> modelCamera;
  std::vector<eng::Ref<eng::Object>> WLock, WPrimary, WSeconary, WPrice, WTextPrice;
  std::string GameName = "Torvane";
  eng::Ref<eng::Object> TextTotalQuest;
  eng::Ref<eng::Object> counting;
  eng::Color ColorDark{0.2f, 0.2f, 0.2f, 1}, ColorLowAlpha{1, 1, 1, 0.3f};
  std::string storeCatalogue = "catalogues/weapons.json";

  static inline eng::Ref<MM_manager> instance;
  static inline int TotalGrenade = 0, TotalArmor = 0;
  static inline int Gun_Num = 0;

  static void describe(eng::ClassBuilder<MM_manager>& c);
  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

  // ---- start-up and balances ----
  void defaultvaluesset();
  void animation_number(int from_value, int to_value, std::string updatefunction);
  void questmadal(float newvalue);
  void shopCashAnaimation(float newvalue);
  void shopMedalAnaimation(float newvalue);
  void stopsound();
  void ShoptoMenu();
  void ShoptoStores();
  // Refreshes every balance and count label from PlayerPref (after a reward or a claim).
  void ResetDoler();
  // Re-reads the four balances from the profile store into PlayerPref, then ResetDoler().
  void reloadBalances();
  // Sets the quests-ready badge (TextTotalQuest) from PlayerPref::TotalQuest.
  void refreshQuestCount();
  // A quest row's claim control, passing itself: claims the quest its hidden sliders carry (only a
  // ready, unclaimed one, once), counts the quest panel's medal label up and lowers the ready count.
  void QuestTaskComplete(eng::Object* gm);
  void exitGame();

  // ---- weapon store ----
  void Open_Waapon();
  void SelectGun(int Gunno);
  void BWeapon();
  void Buy_Gun();
  void YesBuyGun();
  void WeaponUpgrade(int type);
  void YesUpdrage(int type);
  static int upgragevalue(int up, int org);
  void Primary();
  void Secondary();
  // Closes the store's dialogs and the not-enough-money window.
  void CloseDialogs();
  bool dialogOpen() const;

  // ---- item shop ----
  void openOtherItem(std::string type);
  void Buy_OtherItem();
  void YesBuyOtherItem();
  void ItemUpgrade();
  void YesUpgradeItem();

  // ---- level selection, statistics, sharing ----
  void OpenLevel(int missionno);
  void MenuToScore();
  void ShareLink(std::string body);

  // ---- read by tests, the report and the bot ----
  // Stored level of a store weapon (0 when unset), clamped to 0..4.
  static int level(int weapon);
  static bool owned(int weapon);
  // Stored level of "grenade" or "armor", clamped to 1..4.
  static int itemLevel(const std::string& type);
  int weaponCount() const { return OBWeapon.count(); }
  // The equipped pair the profile holds ("Primary", "Secandary"), each an owned weapon of the
  // store's `weapons`: an unowned primary is weapon 0 again, a secondary that is unowned or the
  // primary is weapon 1 (0 beside primary 1), each with a log line. Writes nothing.
  static void storedPair(int weapons, int& primary, int& secondary);
  // The message of the not-enough-money window showing, or "" when it is closed.
  std::string moneyMessage() const;

 private:
  bool loadStoreCatalogue();
  void prepareMissionCards();
  void readEquippedPair();
  void showBalances();
  void buildCardMarkers();
  void showEquipPictures(int g);
  void showLevelMarker(int lvl);
  void showStats(int g, bool withBonus);
  void showMoneyMessage(const std::string& message);
  void hideMoneyMessages();
  void fillUpgradeDialog(int g, int lvl);
  void equip(bool asPrimary);
  void showEquipMarkers();
  bool validWeapon(int g, const char* op) const;
  // Notes a purchase (paid) or an equip in the report and the log.
  void recordPurchase(const std::string& what, bool paid = true);
  void reportMenu();

  std::map<std::string, eng::TweenId> countTweens_;  // running count-up per update routine
  int purchases_ = 0;
  int cardsOpen_ = 0;  // mission cards shown without their lock
  std::string lastPurchase_;
};
