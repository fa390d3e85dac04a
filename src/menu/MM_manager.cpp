/*
 * Runs the menu's weapon store, item shop, mission cards, statistics and balance labels on top of
 * the saved profile. Loading the catalogue fills parallel weapon lists, and start then repairs
 * stored choices and copies balances into PlayerPref, which the labels show. A purchase takes two
 * steps: a request opens a confirmation or a not-enough-money message, and its Yes method reloads
 * the balances, tests again, pays and stores the result. Gun_Num and itemtype carry the current
 * choice between those steps. Paid weapon purchases and upgrades run a label count-up, driven by
 * operation names, and the visible state is mirrored into RunReport.
 */
#include "menu/MM_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "menu/MM_Animation.h"
#include "platform/core/StateReset.h"
#include "menu/StoreCatalogue.h"
#include "mission/MissionUi.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/core/World.h"
#include "platform/host/ShareSheet.h"
#include "platform/store/ProfileStore.h"
#include "platform/ui/PanelAnimator.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISlider.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"
#include "quests/Quest.h"
#include "quests/QuestClaim.h"

using eng::ProfileStore;
using mm::ObjRef;

TORVANE_REGISTER_COMPONENT(MM_manager)

namespace {

// The eight messages of the not-enough-money window, in the window's "Panel".
const char* const kMoneyMessages[] = {"Cash",
                                      "Medal",
                                      "Grenade",
                                      "Armor",
                                      "Cash_withoutnet",
                                      "Medal_withoutnet",
                                      "Grenade_withoutnet",
                                      "Armor_withoutnet"};

// Gives an empty reference for a missing parent as well as for a missing child, so lookups can be
// nested, as in child(child(window, "Panel"), "ADS"), without a test at each step.
ObjRef child(const ObjRef& parent, std::string_view name) {
  if (!parent) return {};
  eng::Transform* t = parent->transform().find(name);
  return t ? ObjRef(&t->gameObject()) : ObjRef();
}

void show(const ObjRef& o, bool on) {
  MissionUi::setActive(o, on);
}
void text(const ObjRef& label, long long value) {
  MissionUi::setText(label, eng::fmt::integer(value));
}

// Seconds per unit of a count-up of d units: small changes tick slowly, large ones fly.
float secondsPerUnit(int d) {
  // The caller multiplies this by d, so the whole count does not simply grow with d: 100 units
  // take 1 s, 101 take about 0.5 s and 10000 take 20 s.
  if (d <= 5) return 0.1f;
  if (d <= 10) return 0.08f;
  if (d <= 15) return 0.05f;
  if (d <= 50) return 0.02f;
  if (d <= 100) return 0.01f;
  if (d <= 200) return 0.005f;
  return 0.002f;
}

// An entry of a price table, or -1 when the table has none for that level.
int priceAt(const std::vector<int>& table, int level) {
  // The -1 has two uses among the callers: price labels raise it to 0 with std::max, while the
  // upgrade methods take a negative price as a refusal. A free upgrade is therefore 0 and never
  // -1.
  return level >= 0 && level < static_cast<int>(table.size()) ? table[level] : -1;
}

// The result is used as the name of a child object, so the suffix must match the names in
// kMoneyMessages and those in the item confirmation's panel. "Cash" becomes "Cash_withoutnet" when
// offline.
std::string withNet(const std::string& message) {
  return MissionUi::networkReachable() ? message : message + "_withoutnet";
}

// Anything other than "grenade" comes out as armour, here and in itemLevelKey, so a type has to
// pass knownItem first. The purchase and upgrade methods do that before they get here.
std::string itemMessage(const std::string& type) {
  return type == "grenade" ? "Grenade" : "Armor";
}

bool knownItem(const std::string& type) {
  return type == "grenade" || type == "armor";
}

std::string itemLevelKey(const std::string& type) {
  return std::string(type == "grenade" ? keys::upgradegrenade : keys::upgradearmor);
}

}  // namespace

// Exposes the fields that the scene fills in. The per-weapon lists of names, prices and stats are
// not among them, because loadStoreCatalogue fills those from the catalogue; the scene's Gun and
// GunPanel must follow the same weapon order.
void mm::Weapon::describe(eng::RecordBuilder<Weapon>& b) {
  b.field("Gun", &Weapon::Gun, "3-D weapon models, one per catalogue weapon");
  b.field("GunPanel", &Weapon::GunPanel, "weapon cards with children lock, primary, secondary, price/Text");
  b.field("slRange", &Weapon::slRange, "range bar of the selected weapon");
  b.field("slDamage", &Weapon::slDamage, "damage bar");
  b.field("slAccuracy", &Weapon::slAccuracy, "accuracy bar");
  b.field("slUpgRange", &Weapon::slUpgRange, "maximum range bar");
  b.field("slUpgDamage", &Weapon::slUpgDamage, "maximum damage bar");
  b.field("slUpgAccuracy", &Weapon::slUpgAccuracy, "maximum accuracy bar");
  b.field("slBRange", &Weapon::slBRange, "upgrade dialog: range now");
  b.field("slBDamage", &Weapon::slBDamage, "upgrade dialog: damage now");
  b.field("slBAccuracy", &Weapon::slBAccuracy, "upgrade dialog: accuracy now");
  b.field("slBUpgRange", &Weapon::slBUpgRange, "upgrade dialog: maximum range");
  b.field("slBUpgDamage", &Weapon::slBUpgDamage, "upgrade dialog: maximum damage");
  b.field("slBUpgAccuracy", &Weapon::slBUpgAccuracy, "upgrade dialog: maximum accuracy");
  b.field("slBPlusRange", &Weapon::slBPlusRange, "upgrade dialog: range after the upgrade");
  b.field("slBPlusDamage", &Weapon::slBPlusDamage, "upgrade dialog: damage after the upgrade");
  b.field("slBPlusAccuracy", &Weapon::slBPlusAccuracy, "upgrade dialog: accuracy after the upgrade");
  b.field("TxtTotalDaller", &Weapon::TxtTotalDaller, "store cash label");
  b.field("TxtTotalMedal", &Weapon::TxtTotalMedal, "store medal label");
  b.field("TxtTotalArmor", &Weapon::TxtTotalArmor, "armour count label");
  b.field("TxtTotalGarnade", &Weapon::TxtTotalGarnade, "grenade count label");
  b.field("TxtGunName", &Weapon::TxtGunName, "name of the selected weapon or item");
  b.field("Buy", &Weapon::Buy, "buy control");
  b.field("upgrade", &Weapon::upgrade, "upgrade control");
  b.field("primary", &Weapon::primary, "equip-as-primary control (an image)");
  b.field("secondary", &Weapon::secondary, "equip-as-secondary control (an image)");
  b.field("Select_Pr_Sec", &Weapon::Select_Pr_Sec, "tint of the equip control of the current choice");
  b.field("UnSelect_Pr_Sec", &Weapon::UnSelect_Pr_Sec, "tint of the other equip control");
  b.field("CUpdrage", &Weapon::CUpdrage, "level markers for levels 0 to 4");
  b.field("CTxtupgradePrice", &Weapon::CTxtupgradePrice, "price of the next upgrade");
  b.field("txtCDollerBuy", &Weapon::txtCDollerBuy, "cash price of a weapon not yet owned");
  b.field("TxtCMedalUpgrade", &Weapon::TxtCMedalUpgrade, "medal price of a weapon not yet owned");
  b.field("CDoller", &Weapon::CDoller, "cash price group");
  b.field("CMedal", &Weapon::CMedal, "medal price group");
  b.field("CSliders", &Weapon::CSliders, "the stat bars group");
  b.field("CGarnade", &Weapon::CGarnade, "grenade picture");
  b.field("CArmor", &Weapon::CArmor, "armour picture");
  b.field("BtnOtherItem", &Weapon::BtnOtherItem, "controls of the item view");
  b.field("BtnGuns", &Weapon::BtnGuns, "controls of the weapon view");
  b.field("LOfMondy", &Weapon::LOfMondy, "not-enough-money window; its Panel holds the eight messages");
  b.field("SWantoBuyGun", &Weapon::SWantoBuyGun, "buy confirmation; Panel/ADS is the video offer");
  b.field("SWantoUpgradeGun", &Weapon::SWantoUpgradeGun, "upgrade confirmation");
  b.field("grenadePrice", &Weapon::grenadePrice, "cash price of one grenade").range(0, 1000000);
  b.field("ArmorPrice", &Weapon::ArmorPrice, "cash price of one armour").range(0, 1000000);
  b.field("OtherItemPrice", &Weapon::OtherItemPrice, "medal price of the next item upgrade by level 0..4");
  b.field("ItemUpgrade", &Weapon::ItemUpgrade, "item upgrade control; child price");
  b.field("SWantoBuyOtherItem", &Weapon::SWantoBuyOtherItem, "item purchase confirmation");
  b.field("SWantoUpgradeItem", &Weapon::SWantoUpgradeItem, "item upgrade confirmation");
}

// The operation names are also used as plain strings inside this class: animation_number gets
// "questmadal", "shopCashAnaimation" or "shopMedalAnaimation" and ends with "stopsound". Renaming
// one here without its strings would cut the count-up off from its label, and the compiler would
// not notice.
void MM_manager::describe(eng::ClassBuilder<MM_manager>& c) {
  c.field("OBMenu", &MM_manager::OBMenu, "main panel labels");
  c.field("OBLevelselection", &MM_manager::OBLevelselection, "mission cards");
  c.field("OBWeapon", &MM_manager::OBWeapon, "weapon store and item shop");
  c.field("OBQuest", &MM_manager::OBQuest, "quest panel labels");
  c.field("OBScore", &MM_manager::OBScore, "statistics labels");
  c.field("OBStore", &MM_manager::OBStore, "offers panel labels");
  c.field("CurrentGun", &MM_manager::CurrentGun, "weapon model shown in the store");
  c.field("modelCamera", &MM_manager::modelCamera, "camera of the weapon models, on while the store shows");
  c.field("GameName", &MM_manager::GameName, "subject line of a share");
  c.field("TextTotalQuest", &MM_manager::TextTotalQuest, "quests ready to claim");
  c.field("counting", &MM_manager::counting, "ticking sound of the count-up (an AudioSource)");
  c.field("ColorDark", &MM_manager::ColorDark, "video offer button tint when offline");
  c.field("ColorLowAlpha", &MM_manager::ColorLowAlpha, "video offer icon tint when offline");
  c.field("storeCatalogue", &MM_manager::storeCatalogue, "content-relative weapon catalogue");

  c.op("defaultvaluesset", &MM_manager::defaultvaluesset);
  c.op("questmadal", &MM_manager::questmadal);
  c.op("shopCashAnaimation", &MM_manager::shopCashAnaimation);
  c.op("shopMedalAnaimation", &MM_manager::shopMedalAnaimation);
  c.op("stopsound", &MM_manager::stopsound);
  c.op("ShoptoMenu", &MM_manager::ShoptoMenu);
  c.op("ShoptoStores", &MM_manager::ShoptoStores);
  c.op("ResetDoler", &MM_manager::ResetDoler);
  c.op("reloadBalances", &MM_manager::reloadBalances);
  c.op("refreshQuestCount", &MM_manager::refreshQuestCount);
  c.op("QuestTaskComplete", &MM_manager::QuestTaskComplete);
  c.op("exitGame", &MM_manager::exitGame);
  c.op("Open_Waapon", &MM_manager::Open_Waapon);
  c.op("SelectGun", &MM_manager::SelectGun);
  c.op("BWeapon", &MM_manager::BWeapon);
  c.op("Buy_Gun", &MM_manager::Buy_Gun);
  c.op("YesBuyGun", &MM_manager::YesBuyGun);
  c.op("WeaponUpgrade", &MM_manager::WeaponUpgrade);
  c.op("YesUpdrage", &MM_manager::YesUpdrage);
  c.op("Primary", &MM_manager::Primary);
  c.op("Secondary", &MM_manager::Secondary);
  c.op("CloseDialogs", &MM_manager::CloseDialogs);
  c.op("openOtherItem", &MM_manager::openOtherItem);
  c.op("Buy_OtherItem", &MM_manager::Buy_OtherItem);
  c.op("YesBuyOtherItem", &MM_manager::YesBuyOtherItem);
  c.op("ItemUpgrade", &MM_manager::ItemUpgrade);
  c.op("YesUpgradeItem", &MM_manager::YesUpgradeItem);
  c.op("OpenLevel", &MM_manager::OpenLevel);
  c.op("MenuToScore", &MM_manager::MenuToScore);
  c.op("ShareLink", &MM_manager::ShareLink);
}

// ---- start-up ------------------------------------------------------------------------------

void MM_manager::awake() {
  // The catalogue has to be in place before start, which works with weaponCount to give default
  // levels and check the equipped pair, and which reports weapons by slotName.
  instance = this;
  loadStoreCatalogue();
}

void MM_manager::onDestroy() {
  // Clears the shared pointer only if it still points here. If another manager has already taken
  // over in its own awake, destroying this one must not wipe that newer registration.
  if (instance.get() == this) instance.reset();
}

bool MM_manager::loadStoreCatalogue() {
  StoreCatalogue cat;
  std::vector<eng::ContentError> errors;
  // A failed load returns before any list is cleared, so the lists keep what they held. The errors
  // are logged one by one, and awake goes on without looking at the result.
  if (!StoreCatalogue::load(storeCatalogue, cat, errors)) {
    for (auto& e : errors) eng::Log::error("MM_manager: " + e.text());
    return false;
  }
  mm::Weapon& w = OBWeapon;
  // The lists are emptied first because the loop below appends; a second load would otherwise
  // double every weapon and shift nothing into its right place.
  for (auto* v : {&w.GunName, &w.slotName}) v->clear();
  for (auto* v : {&w.GunPrice, &w.range, &w.damage, &w.accuracy, &w.upgRange, &w.upgDamage, &w.upgAccuracy})
    v->clear();
  w.IsBuyedByDoller.clear();
  // One pass appends to all ten lists, so index g means the same weapon in each, and that index is
  // also the number used in the profile keys. A new per-weapon list must be cleared above and
  // filled here too, or g would run past its end.
  for (const StoreWeapon& s : cat.store) {
    w.GunName.push_back(s.GunName);
    w.slotName.push_back(s.slotName);
    w.GunPrice.push_back(s.price);
    // The currency is reduced to a yes or no: exactly "cash" means cash, and any other text makes
    // the weapon a medal purchase.
    w.IsBuyedByDoller.push_back(s.currency == "cash");
    w.range.push_back(s.range);
    w.damage.push_back(s.damage);
    w.accuracy.push_back(s.accuracy);
    w.upgRange.push_back(s.upgRange);
    w.upgDamage.push_back(s.upgDamage);
    w.upgAccuracy.push_back(s.upgAccuracy);
  }
  w.upgradePrice = cat.upgradePrice;
  // Too few models or cards are reported but do not stop the load. The code that uses them has its
  // own bounds: validWeapon refuses a weapon without a model, and the card loops stop at the
  // shorter list.
  if (w.Gun.size() < cat.store.size() || w.GunPanel.size() < cat.store.size())
    eng::Log::error("MM_manager: the scene has " + std::to_string(w.Gun.size()) + " weapon models and " +
                    std::to_string(w.GunPanel.size()) + " cards for " + std::to_string(cat.store.size()) +
                    " catalogue weapons");
  // The table is indexed by the item's present level, so levels 0 to 4 need five entries. For a
  // missing entry priceAt gives -1, which the item upgrade methods refuse.
  if (w.OtherItemPrice.size() < StoreCatalogue::kMaxLevel + 1)
    eng::Log::error("MM_manager: OBWeapon.OtherItemPrice needs a price for every level 0 to 4");
  return true;
}

void MM_manager::start() {
  eng::Audio::setListenerVolume(1.0f);
  ProfileStore::setInt(keys::TutotialComplete, 1);
  if (!ProfileStore::hasKey(keys::Total_unlock_levels)) ProfileStore::setInt(keys::Total_unlock_levels, 1);
  // The lower limit keeps the first mission open even if the profile holds 0 or a negative number.
  total_level_unlock = std::max(1, ProfileStore::getInt(keys::Total_unlock_levels, 1));
  prepareMissionCards();
  ProfileStore::setInt(keys::IsGunBuyed(0), 1);
  // Every balance goes into PlayerPref, and the menu shows PlayerPref's: a reward or a reset that
  // changes PlayerPref's count changes what the menu shows and what a purchase adds to.
  Balance::loadAll();
  TotalGrenade = PlayerPref::TotalGrenade;
  TotalArmor = PlayerPref::TotalArmor;
  // Must come before readEquippedPair. That method falls back to weapons 0 and 1, and this call is
  // what makes both of them owned.
  defaultvaluesset();
  showBalances();
  readEquippedPair();
  // The quests are computed at every menu start, also while their panel is closed.
  if (Quest* quests = eng::World::instance().findObjectOfType<Quest>(true)) quests->startUp();
  // Follows the quests' start-up, because the badge shows PlayerPref::TotalQuest and would
  // otherwise be drawn before the quests were computed.
  refreshQuestCount();
  // A static local, so the count runs on across menu starts within one process instead of
  // beginning again with each new component.
  static int visits = 0;
  eng::RunReport::set("menu.visits", ++visits);
  reportMenu();
}

void MM_manager::defaultvaluesset() {
  ProfileStore::setInt(keys::IsGunBuyed(0), 1);
  ProfileStore::setInt(keys::IsGunBuyed(1), 1);
  // Only an owned weapon without a level key gets level 1. A key that exists is left alone, so
  // paid upgrades survive each menu start, and a weapon not yet owned stays without a key and
  // reads as level 0.
  for (int i = 0; i < weaponCount(); ++i)
    if (ProfileStore::getInt(keys::IsGunBuyed(i), 0) == 1 && !ProfileStore::hasKey(keys::upgrade(i)))
      ProfileStore::setInt(keys::upgrade(i), 1);
}

// Cards count from 0 and missions from 1: card i shows mission i + 1 and is open when i <
// total_level_unlock. With 3 unlocked, cards 0 to 2, which are missions 1 to 3, are open. Needs
// total_level_unlock to be set already.
void MM_manager::prepareMissionCards() {
  mm::LevelSelection& ls = OBLevelselection;
  const AllMissionInfo* info = ls.info.get();
  const int cards = static_cast<int>(ls.LevelSelectionO.size());
  if (info && info->missionCount() < cards)
    eng::Log::error("MM_manager: " + std::to_string(cards) + " mission cards for " +
                    std::to_string(info->missionCount()) + " catalogue missions");
  // Gets one slot per card even where a card has no slider, since OpenLevel both indexes this list
  // and takes its size as the number of missions that can be opened.
  ls.LoadingSlder.assign(cards, ObjRef());
  cardsOpen_ = 0;
  for (int i = 0; i < cards; ++i) {
    const ObjRef& card = ls.LevelSelectionO[i];
    if (info) {
      MissionUi::setText(child(card, "LevelName"), info->name(i + 1));
      MissionUi::setText(child(card, "TargetTask"), info->task(i + 1));
    }
    ls.LoadingSlder[i] = child(card, "Slider");
    show(ls.LoadingSlder[i], false);
    // The star key uses the card's index from 0, not the mission number. A missing key is stored
    // as 2 for locked cards too, although a locked card shows picture 0.
    const std::string starKey = keys::Star(i);
    if (!ProfileStore::hasKey(starKey)) ProfileStore::setInt(starKey, 2);
    int rating = 0;
    const bool open = i < total_level_unlock;
    if (open) {
      rating = ProfileStore::getInt(starKey, 2);
      // With four pictures last is 3, so a stored 7 is shown as 3; the profile itself is not
      // corrected. With no pictures last is -1, and max(last, 0) keeps the clamp's limits in order
      // while the size test further down skips the sprite.
      const int last = static_cast<int>(ls.Star.size()) - 1;
      if (rating < 0 || rating > last) {
        eng::Log::warning("MM_manager: \"" + starKey + "\" holds " + std::to_string(rating) +
                          ", outside the star pictures 0.." + std::to_string(last) + "; shown as " +
                          std::to_string(std::clamp(rating, 0, std::max(last, 0))));
        rating = std::clamp(rating, 0, std::max(last, 0));
      }
    }
    if (auto* img = child(card, "Stars") ? child(card, "Stars")->getComponent<eng::UIImage>() : nullptr)
      if (rating < static_cast<int>(ls.Star.size())) img->sprite = ls.Star[rating];
    show(child(card, "Lock"), !open);
    if (open) ++cardsOpen_;
    // A locked card's play control stays out of reach under its lock.
    if (auto* b = card ? card->getComponent<eng::UIButton>() : nullptr) b->interactable = open;
  }
}

void MM_manager::readEquippedPair() {
  // A missing "Primary" key counts as no choice at all, so both keys are written together and the
  // pair starts as weapons 0 and 1.
  if (!ProfileStore::hasKey(keys::Primary)) {
    ProfileStore::setInt(keys::Primary, 0);
    ProfileStore::setInt(keys::Secandary, 1);
  }
  int p = 0, s = 1;
  storedPair(weaponCount(), p, s);
  // Writes back only what storedPair had to change, so the warning about a bad value does not come
  // back at the next start. PlayerPref then gets the checked pair, not the raw stored one.
  if (p != ProfileStore::getInt(keys::Primary, 0)) ProfileStore::setInt(keys::Primary, p);
  if (s != ProfileStore::getInt(keys::Secandary, 1)) ProfileStore::setInt(keys::Secandary, s);
  PlayerPref::primarygun = p;
  PlayerPref::secondarygun = s;
}

// Works out a usable pair without writing anything; readEquippedPair stores the repair. The two
// results always differ. If 5 and 5 are stored and weapon 5 is owned, the primary stays 5 and the
// secondary becomes 1.
void MM_manager::storedPair(int weapons, int& primary, int& secondary) {
  int p = ProfileStore::getInt(keys::Primary, 0);
  int s = ProfileStore::getInt(keys::Secandary, 1);
  auto usable = [&](int g) { return g >= 0 && g < weapons && owned(g); };
  if (!usable(p)) {
    eng::Log::warning("MM_manager: stored \"Primary\" " + std::to_string(p) +
                      " is not an owned weapon; the primary is weapon 0 again");
    p = 0;
  }
  if (!usable(s) || s == p) {
    // The secondary falls back to weapon 1 unless the primary already is weapon 1, and then to 0.
    // A stored pair of 1 and 1 therefore becomes 1 and 0.
    int fix = p == 1 ? 0 : 1;
    eng::Log::warning("MM_manager: stored \"Secandary\" " + std::to_string(s) +
                      " is not an owned weapon apart from the primary; the secondary is weapon " +
                      std::to_string(fix) + " again");
    s = fix;
  }
  primary = p;
  secondary = s;
}

// Covers the main, quest and offers panels. The weapon store's own labels are left out because a
// count-up may be running on them; ResetDoler stops the counts and then writes those as well.
void MM_manager::showBalances() {
  text(OBMenu.TxtCash, PlayerPref::TotalDoller);
  text(OBQuest.TxtCash, PlayerPref::TotalDoller);
  text(OBMenu.TxtMedal, PlayerPref::TotalMedal);
  text(OBQuest.TxtMedal, PlayerPref::TotalMedal);
  text(OBQuest.TxtGarnade, PlayerPref::TotalGrenade);
  text(OBQuest.TxtArmor, PlayerPref::TotalArmor);
  text(OBStore.TxtCash, PlayerPref::TotalDoller);
  text(OBStore.TxtMedal, PlayerPref::TotalMedal);
}

// ---- balances --------------------------------------------------------------------------------

void MM_manager::animation_number(int from_value, int to_value, std::string updatefunction) {
  // Moves a label and plays the ticking sound, but changes no balance: the caller pays or credits
  // separately. The string names the operation that receives each value on the way and also serves
  // as the key of the running count.
  if (auto* a = counting ? counting->getComponent<eng::AudioSource>() : nullptr) a->play();
  // One count per label: a new one replaces the running one, whose last steps would otherwise
  // overwrite the new balance.
  if (auto it = countTweens_.find(updatefunction); it != countTweens_.end()) eng::Tween::stop(it->second);
  const int d = std::abs(to_value - from_value);
  // A payment that takes cash from 500 to 350 has d = 150, which falls in the 0.005 band and so
  // counts for 0.75 s.
  const float seconds = static_cast<float>(d) * secondsPerUnit(d);
  // Equal values give a length of 0. The final value is then written at once and the sound just
  // started is stopped here, since no tween exists to call stopsound at its end.
  if (seconds <= 0) {
    callOperation(updatefunction, static_cast<float>(to_value));
    stopsound();
    countTweens_.erase(updatefunction);
    return;
  }
  // The id is kept so that the next count for the same label, or ResetDoler, can stop this one.
  // Different labels have different keys and can count at the same time.
  countTweens_[updatefunction] = eng::Tween::value(
      gameObject(), static_cast<float>(from_value), static_cast<float>(to_value), seconds, eng::Ease::Linear,
      eng::TweenCallback(updatefunction), eng::TweenCallback("stopsound"));
}

namespace {
// Cuts the fraction off instead of rounding, so 349.6 shows as 349 and the label holds whole
// amounts during the count. The pulse names an operation of MM_Animation and is skipped when the
// scene has none.
void countStep(const ObjRef& label, float value, const char* pulse) {
  MissionUi::setText(label, eng::fmt::integer(static_cast<long long>(std::trunc(value))));
  if (auto* anim = MM_Animation::find()) anim->callOperation(pulse);
}
}  // namespace

// This and the two methods after it are reached by name from the count-up. They write the label
// and start its pulse, so calling one directly shows a number without changing the balance behind
// it.
void MM_manager::questmadal(float v) {
  countStep(OBQuest.TxtMedal, v, "QuestMedalA");
}
void MM_manager::shopCashAnaimation(float v) {
  countStep(OBWeapon.TxtTotalDaller, v, "ShopCashA");
}
void MM_manager::shopMedalAnaimation(float v) {
  countStep(OBWeapon.TxtTotalMedal, v, "ShopMedalA");
}

void MM_manager::stopsound() {
  if (auto* a = counting ? counting->getComponent<eng::AudioSource>() : nullptr) a->stop();
}

// Payments in the store count on the store's own labels, so the main panel's cash and medals may
// be out of date by now and are written again on the way back. Closing the dialogs keeps a pending
// confirmation from outliving the store.
void MM_manager::ShoptoMenu() {
  show(CurrentGun, false);
  CloseDialogs();
  text(OBMenu.TxtCash, PlayerPref::TotalDoller);
  text(OBMenu.TxtMedal, PlayerPref::TotalMedal);
}

void MM_manager::ShoptoStores() {
  show(CurrentGun, false);
}

// Despite its name this resets labels, not money: it rewrites them from PlayerPref and leaves the
// balances as they are. Calling it straight after animation_number would cut that count short.
void MM_manager::ResetDoler() {
  // A count-up still running would overwrite the refreshed labels with an older balance.
  for (auto& [fn, id] : countTweens_) eng::Tween::stop(id);
  countTweens_.clear();
  showBalances();
  text(OBWeapon.TxtTotalDaller, PlayerPref::TotalDoller);
  text(OBWeapon.TxtTotalMedal, PlayerPref::TotalMedal);
  text(OBWeapon.TxtTotalArmor, PlayerPref::TotalArmor);
  text(OBWeapon.TxtTotalGarnade, PlayerPref::TotalGrenade);
  reportMenu();
}

// For use when the stored balances have changed and PlayerPref has not followed. The order
// matters: load first, then refresh the two static counts, then the labels, which read PlayerPref.
void MM_manager::reloadBalances() {
  Balance::loadAll();
  TotalGrenade = PlayerPref::TotalGrenade;
  TotalArmor = PlayerPref::TotalArmor;
  ResetDoler();
}

void MM_manager::refreshQuestCount() {
  if (TextTotalQuest) MissionUi::setText(TextTotalQuest, eng::fmt::pad2(PlayerPref::TotalQuest));
  // Reports the text read back from the label, so the report holds what is displayed and not
  // merely what was counted.
  eng::RunReport::set("menu.quest_badge", MissionUi::text(TextTotalQuest));
}

void MM_manager::QuestTaskComplete(eng::Object* gm) {
  if (!gm) return;
  const int n = QuestClaim::carried(*gm, "No");
  const int reward = QuestClaim::carried(*gm, "Price");
  // Taken before the claim, because the claim changes the medal total and the count-up needs the
  // old value to start from. A refused claim returns with no label, sound or report touched.
  const int before = ProfileStore::getInt(keys::TotalMedal, 0);
  if (!Quest::claim(n, reward)) return;
  animation_number(before, PlayerPref::TotalMedal, "questmadal");
  text(OBQuest.TxtCash, PlayerPref::TotalDoller);
  refreshQuestCount();
  recordPurchase("quest " + std::to_string(n) + " +" + std::to_string(reward) + " medals");
}

void MM_manager::exitGame() {
  // Settings are written with setInt during play, so the store is flushed before the world is told
  // to quit.
  ProfileStore::flush();
  eng::World::instance().quit();
}

// ---- weapon store ----------------------------------------------------------------------------

int MM_manager::level(int weapon) {
  // A missing key reads as 0, the level of a weapon not yet bought. A value outside 0 to 4 is
  // clamped for the caller, so it can index the price table and markers, but the stored value is
  // not rewritten.
  int l = ProfileStore::getInt(keys::upgrade(weapon), 0);
  if (l < 0 || l > StoreCatalogue::kMaxLevel) {
    eng::Log::warning("MM_manager: \"" + keys::upgrade(weapon) + "\" holds " + std::to_string(l) +
                      ", outside 0..4; read as " +
                      std::to_string(std::clamp(l, 0, StoreCatalogue::kMaxLevel)));
    l = std::clamp(l, 0, StoreCatalogue::kMaxLevel);
  }
  return l;
}

bool MM_manager::owned(int weapon) {
  return ProfileStore::getInt(keys::IsGunBuyed(weapon), 0) == 1;
}

int MM_manager::upgragevalue(int up, int org) {
  // One third of the gap between base and maximum, because three upgrades lead from level 1 to
  // level 4. Base 40 and maximum 70 give 10 per step. The division is whole, so a gap of 32 also
  // gives 10 and three steps add 30.
  return (up - org) / 3;
}

bool MM_manager::validWeapon(int g, const char* op) const {
  // Checks the catalogue and the scene's models, as callers index both with g. It does not check
  // the cards, so code that touches card markers needs its own bound, as YesBuyGun has.
  if (g >= 0 && g < weaponCount() && g < static_cast<int>(OBWeapon.Gun.size())) return true;
  eng::Log::warning(std::string("MM_manager.") + op + ": no weapon " + std::to_string(g) +
                    " in the store (it has " + std::to_string(weaponCount()) + ")");
  return false;
}

// Rebuilds the per-card lists from the scene. A missing child is still pushed as an empty
// reference, which keeps index i on card i in all five lists. The price object must be pushed
// first, since its "Text" is looked up through WPrice.back().
void MM_manager::buildCardMarkers() {
  for (auto* v : {&WLock, &WPrimary, &WSeconary, &WPrice, &WTextPrice}) v->clear();
  for (const ObjRef& card : OBWeapon.GunPanel) {
    WLock.push_back(child(card, "lock"));
    WPrimary.push_back(child(card, "primary"));
    WSeconary.push_back(child(card, "secondary"));
    WPrice.push_back(child(card, "price"));
    WTextPrice.push_back(child(WPrice.back(), "Text"));
  }
}

void MM_manager::showEquipPictures(int g) {
  const bool isPrimary = PlayerPref::primarygun == g;
  // A weapon is marked as secondary only if it is not the primary, so the two equip controls are
  // never both tinted as chosen.
  const bool isSecondary = !isPrimary && PlayerPref::secondarygun == g;
  MissionUi::setImageColor(OBWeapon.primary, isPrimary ? OBWeapon.Select_Pr_Sec : OBWeapon.UnSelect_Pr_Sec);
  MissionUi::setImageColor(OBWeapon.secondary,
                           isSecondary ? OBWeapon.Select_Pr_Sec : OBWeapon.UnSelect_Pr_Sec);
}

void MM_manager::showLevelMarker(int lvl) {
  // CurrentUpgradeGun_Level remembers the marker shown last, so hiding that one is enough to keep
  // a single marker visible. A level outside the list leaves none showing. Weapons and items share
  // these markers.
  show(CurrentUpgradeGun_Level, false);
  if (lvl >= 0 && lvl < static_cast<int>(OBWeapon.CUpdrage.size())) {
    CurrentUpgradeGun_Level = OBWeapon.CUpdrage[lvl];
    show(CurrentUpgradeGun_Level, true);
  }
}

// Indexes the stat lists without a test, so g must already be valid. The bonuses come from the
// profile and not from plus_range and its neighbours, which means an upgrade has to be stored
// before this can show it.
void MM_manager::showStats(int g, bool withBonus) {
  const mm::Weapon& w = OBWeapon;
  auto bonus = [&](const std::string& key) { return withBonus ? ProfileStore::getInt(key, 0) : 0; };
  MissionUi::setSliderValue(w.slRange, static_cast<float>(w.range[g] + bonus(keys::PlusRange(g))));
  MissionUi::setSliderValue(w.slDamage, static_cast<float>(w.damage[g] + bonus(keys::PlusDamage(g))));
  MissionUi::setSliderValue(w.slAccuracy, static_cast<float>(w.accuracy[g] + bonus(keys::PlusAccuracy(g))));
  MissionUi::setSliderValue(w.slUpgRange, static_cast<float>(w.upgRange[g]));
  MissionUi::setSliderValue(w.slUpgDamage, static_cast<float>(w.upgDamage[g]));
  MissionUi::setSliderValue(w.slUpgAccuracy, static_cast<float>(w.upgAccuracy[g]));
}

void MM_manager::showEquipMarkers() {
  // WPrimary and WSeconary are filled together by buildCardMarkers, so one size serves for both.
  // Until the store has been opened they are empty and nothing happens.
  for (size_t i = 0; i < WPrimary.size(); ++i) {
    show(WPrimary[i], static_cast<int>(i) == PlayerPref::primarygun);
    show(WSeconary[i], static_cast<int>(i) == PlayerPref::secondarygun);
  }
}

// Opens the store afresh on weapon 0, whatever was selected before. The card markers are built
// early because the equip markers and the lock and price loop below work on those lists.
void MM_manager::Open_Waapon() {
  if (weaponCount() == 0 || OBWeapon.Gun.empty()) {
    eng::Log::error("MM_manager.Open_Waapon: the store has no weapons");
    return;
  }
  Gun_Num = 0;
  buildCardMarkers();
  showEquipPictures(0);
  show(CurrentGun, false);
  CurrentGun = OBWeapon.Gun[0];
  show(CurrentGun, true);
  ResetDoler();
  MissionUi::setText(OBWeapon.TxtGunName, OBWeapon.GunName[0]);
  show(OBWeapon.CGarnade, false);
  show(OBWeapon.CArmor, false);
  show(OBWeapon.CSliders, true);
  showStats(0, false);
  ProfileStore::setInt(keys::IsGunBuyed(0), 1);
  showEquipMarkers();
  // Bounded by cards and by catalogue weapons, since the scene may have more or fewer cards than
  // the catalogue has weapons, and both lists are indexed here.
  for (int i = 0; i < static_cast<int>(WLock.size()) && i < weaponCount(); ++i) {
    const bool locked = !owned(i);
    show(WLock[i], locked);
    show(WPrice[i], locked);
    text(WTextPrice[i], OBWeapon.GunPrice[i]);
  }
  const int l = level(0);
  show(OBWeapon.Buy, false);
  showLevelMarker(l);
  text(OBWeapon.CTxtupgradePrice, std::max(0, priceAt(OBWeapon.upgradePrice, l)));
  show(OBWeapon.upgrade, l < StoreCatalogue::kMaxLevel);
  show(OBWeapon.primary, true);
  show(OBWeapon.secondary, true);
  show(OBWeapon.BtnGuns, true);
  show(OBWeapon.BtnOtherItem, false);
  // With no item chosen, knownItem fails and the item shop's buy and upgrade methods return at
  // once, so they cannot act while weapons are on show.
  itemtype.clear();
}

void MM_manager::SelectGun(int g) {
  if (!validWeapon(g, "SelectGun")) return;
  const mm::Weapon& w = OBWeapon;
  Gun_Num = g;
  // The confirmations hold no weapon of their own; their Yes methods act on Gun_Num. A dialog
  // opened for the former weapon must close here, or it would go on to confirm the new one.
  CloseDialogs();
  show(CurrentGun, false);
  CurrentGun = w.Gun[g];
  show(CurrentGun, true);
  showEquipPictures(g);
  showStats(g, true);
  MissionUi::setText(w.TxtGunName, w.GunName[g]);
  show(w.CSliders, true);
  const int l = level(g);
  if (!owned(g)) {
    show(w.Buy, true);
    show(w.upgrade, false);
    show(w.primary, false);
    show(w.secondary, false);
    // Both price labels get the same number, and the weapon's currency then decides which of the
    // two groups is visible.
    text(w.txtCDollerBuy, w.GunPrice[g]);
    text(w.TxtCMedalUpgrade, w.GunPrice[g]);  // the real price (the medal group once showed 50)
    showLevelMarker(0);
    show(w.CDoller, w.IsBuyedByDoller[g]);
    show(w.CMedal, !w.IsBuyedByDoller[g]);
  } else {
    show(w.Buy, false);
    show(w.upgrade, l < StoreCatalogue::kMaxLevel);
    show(w.primary, true);
    show(w.secondary, true);
    showLevelMarker(l);
  }
  text(w.CTxtupgradePrice, std::max(0, priceAt(w.upgradePrice, l)));
  show(w.CArmor, false);
  show(w.CGarnade, false);
  show(w.BtnOtherItem, false);
  show(w.BtnGuns, true);
  itemtype.clear();
}

// Brings back the model of the weapon still held in Gun_Num, for instance after the item view has
// hidden it. Unlike Open_Waapon it keeps the selection, and it leaves the buy, upgrade and equip
// controls alone.
void MM_manager::BWeapon() {
  if (!validWeapon(Gun_Num, "BWeapon")) return;
  show(CurrentGun, false);
  CurrentGun = OBWeapon.Gun[Gun_Num];
  show(CurrentGun, true);
  showStats(Gun_Num, false);
}

void MM_manager::hideMoneyMessages() {
  ObjRef panel = child(OBWeapon.LOfMondy, "Panel");
  for (const char* m : kMoneyMessages) show(child(panel, m), false);
}

void MM_manager::showMoneyMessage(const std::string& message) {
  // Clears the earlier message first, so that one at most is active and moneyMessage can take the
  // first it finds.
  hideMoneyMessages();
  show(child(child(OBWeapon.LOfMondy, "Panel"), message), true);
  show(OBWeapon.LOfMondy, true);
}

std::string MM_manager::moneyMessage() const {
  // The window is tested before its messages because closing hides only the window: a message
  // inside can still be active by itself and would be reported as showing.
  if (!OBWeapon.LOfMondy || !OBWeapon.LOfMondy->activeSelf()) return {};
  ObjRef panel = child(OBWeapon.LOfMondy, "Panel");
  for (const char* m : kMoneyMessages)
    if (ObjRef o = child(panel, m); o && o->activeSelf()) return m;
  return {};
}

// Closes the same five windows that dialogOpen tests. A new confirmation has to be added to both
// lists, or it would stay open across a selection or go unnoticed.
void MM_manager::CloseDialogs() {
  const mm::Weapon& w = OBWeapon;
  for (const ObjRef* d :
       {&w.LOfMondy, &w.SWantoBuyGun, &w.SWantoUpgradeGun, &w.SWantoBuyOtherItem, &w.SWantoUpgradeItem})
    show(*d, false);
}

bool MM_manager::dialogOpen() const {
  const mm::Weapon& w = OBWeapon;
  for (const ObjRef* d :
       {&w.LOfMondy, &w.SWantoBuyGun, &w.SWantoUpgradeGun, &w.SWantoBuyOtherItem, &w.SWantoUpgradeItem})
    if (MissionUi::isActive(*d)) return true;
  return false;
}

// The request step: it decides between the confirmation and the money message and takes nothing.
// Payment belongs to YesBuyGun. A balance equal to the price is enough, so 200 medals buy a weapon
// that costs 200.
void MM_manager::Buy_Gun() {
  const int g = Gun_Num;
  if (!validWeapon(g, "Buy_Gun")) return;
  if (owned(g)) return;
  Balance::loadDollerAndMedal();
  hideMoneyMessages();
  const int p = OBWeapon.GunPrice[g];
  if (!OBWeapon.IsBuyedByDoller[g]) {
    if (p <= PlayerPref::TotalMedal)
      show(OBWeapon.SWantoBuyGun, true);
    else
      showMoneyMessage(withNet("Medal"));
    return;
  }
  if (p > PlayerPref::TotalDoller) {
    showMoneyMessage(withNet("Cash"));
    return;
  }
  show(OBWeapon.SWantoBuyGun, true);
  ObjRef ads = child(child(OBWeapon.SWantoBuyGun, "Panel"), "ADS");
  if (!MissionUi::networkReachable() && ads) {
    MissionUi::setImageColor(ads, ColorDark);
    if (auto* b = ads->getComponent<eng::UIButton>()) b->interactable = false;
    MissionUi::setImageColor(child(ads, "icon"), ColorLowAlpha);
  }
}

void MM_manager::YesBuyGun() {
  const int g = Gun_Num;
  // Hidden before any test, so every way out of this method leaves the confirmation closed.
  show(OBWeapon.SWantoBuyGun, false);
  if (!validWeapon(g, "YesBuyGun")) return;
  // Tested again at the moment of paying: a second press, or a selection changed under the
  // dialog, must never pay twice or pay with too little.
  Balance::loadDollerAndMedal();
  const int p = OBWeapon.GunPrice[g];
  const bool cash = OBWeapon.IsBuyedByDoller[g];
  if (owned(g)) {
    eng::Log::info("MM_manager.YesBuyGun: weapon " + std::to_string(g) + " is already owned; nothing paid");
    return;
  }
  if (p > (cash ? PlayerPref::TotalDoller : PlayerPref::TotalMedal)) {
    eng::Log::warning("MM_manager.YesBuyGun: " + std::string(cash ? "cash " : "medals ") +
                      std::to_string(cash ? PlayerPref::TotalDoller : PlayerPref::TotalMedal) +
                      " below the price " + std::to_string(p) + " of weapon " + std::to_string(g) +
                      "; nothing bought");
    showMoneyMessage(withNet(cash ? "Cash" : "Medal"));
    return;
  }
  if (cash) {
    // The count is started before the payment because its start value is read from PlayerPref,
    // which addDoller changes. With 1000 cash and a price of 300 it runs from 1000 to 700; in the
    // other order it would run from 700 to 400.
    animation_number(PlayerPref::TotalDoller, PlayerPref::TotalDoller - p, "shopCashAnaimation");
    Balance::addDoller(-p);
  } else {
    animation_number(PlayerPref::TotalMedal, PlayerPref::TotalMedal - p, "shopMedalAnaimation");
    Balance::addMedal(-p);
  }
  ProfileStore::setInt(keys::IsGunBuyed(g), 1);
  // A weapon is at level 1 from its purchase, as the next menu start would make it.
  ProfileStore::setInt(keys::upgrade(g), 1);
  // The catalogue may hold more weapons than the scene has cards, and the marker lists are empty
  // until the store has been opened. The purchase still counts then; just the card has nothing to
  // update.
  if (g < static_cast<int>(WLock.size())) {
    show(WLock[g], false);
    show(WPrice[g], false);
  }
  show(OBWeapon.Buy, false);
  show(OBWeapon.upgrade, true);
  show(OBWeapon.primary, true);
  show(OBWeapon.secondary, true);
  showLevelMarker(1);
  text(OBWeapon.CTxtupgradePrice, std::max(0, priceAt(OBWeapon.upgradePrice, 1)));
  recordPurchase(OBWeapon.slotName[g]);
}

void MM_manager::fillUpgradeDialog(int g, int lvl) {
  const mm::Weapon& w = OBWeapon;
  MissionUi::setSliderValue(w.slBRange,
                            static_cast<float>(w.range[g] + ProfileStore::getInt(keys::PlusRange(g), 0)));
  MissionUi::setSliderValue(w.slBDamage,
                            static_cast<float>(w.damage[g] + ProfileStore::getInt(keys::PlusDamage(g), 0)));
  MissionUi::setSliderValue(
      w.slBAccuracy, static_cast<float>(w.accuracy[g] + ProfileStore::getInt(keys::PlusAccuracy(g), 0)));
  MissionUi::setSliderValue(w.slBUpgRange, static_cast<float>(w.upgRange[g]));
  MissionUi::setSliderValue(w.slBUpgDamage, static_cast<float>(w.upgDamage[g]));
  MissionUi::setSliderValue(w.slBUpgAccuracy, static_cast<float>(w.upgAccuracy[g]));
  // The bonus is the total for the next level, not an addition to the stored one. For base 40,
  // maximum 70 and level 2, the step is 10: the dialog shows 50 now and 60 after, and plus_demage
  // becomes 20. At level 3 it becomes 30 and reaches 70. YesUpdrage stores these three members.
  plus_range = lvl * upgragevalue(w.upgRange[g], w.range[g]);
  plus_demage = lvl * upgragevalue(w.upgDamage[g], w.damage[g]);
  plus_accuracy = lvl * upgragevalue(w.upgAccuracy[g], w.accuracy[g]);
  MissionUi::setSliderValue(w.slBPlusRange, static_cast<float>(w.range[g] + plus_range));
  MissionUi::setSliderValue(w.slBPlusDamage, static_cast<float>(w.damage[g] + plus_demage));
  MissionUi::setSliderValue(w.slBPlusAccuracy, static_cast<float>(w.accuracy[g] + plus_accuracy));
}

// Serves two requests: type 1 asks to upgrade an owned weapon for cash, and type 2 asks to buy a
// medal weapon. Neither pays; they lead to YesUpdrage and YesBuyGun.
void MM_manager::WeaponUpgrade(int type) {
  const int g = Gun_Num;
  if (!validWeapon(g, "WeaponUpgrade")) return;
  const int l = level(g);
  text(OBWeapon.CTxtupgradePrice, std::max(0, priceAt(OBWeapon.upgradePrice, l)));
  Balance::loadDollerAndMedal();
  hideMoneyMessages();
  if (type == 2) {
    // The medal purchase request: only a medal weapon that is not yet owned takes medals.
    if (owned(g) || OBWeapon.IsBuyedByDoller[g]) {
      eng::Log::warning("MM_manager.WeaponUpgrade(2): weapon " + std::to_string(g) +
                        (owned(g) ? " is already owned" : " is sold for cash") + "; no medal purchase");
      return;
    }
    text(OBWeapon.TxtCMedalUpgrade, OBWeapon.GunPrice[g]);
    if (PlayerPref::TotalMedal < OBWeapon.GunPrice[g])
      showMoneyMessage(withNet("Medal"));
    else
      show(OBWeapon.SWantoBuyGun, true);
    return;
  }
  if (type != 1) {
    eng::Log::warning("MM_manager.WeaponUpgrade: unknown request " + std::to_string(type));
    return;
  }
  const int price = priceAt(OBWeapon.upgradePrice, l);
  if (!owned(g) || l >= StoreCatalogue::kMaxLevel || price < 0) return;  // nothing past level 4
  fillUpgradeDialog(g, l);
  if (PlayerPref::TotalDoller < price)
    showMoneyMessage(withNet("Cash"));
  else
    show(OBWeapon.SWantoUpgradeGun, true);
}

void MM_manager::YesUpdrage(int type) {
  show(OBWeapon.SWantoUpgradeGun, false);
  // Any type other than 1 just closes the confirmation.
  if (type != 1) return;
  const int g = Gun_Num;
  if (!validWeapon(g, "YesUpdrage")) return;
  Balance::loadDollerAndMedal();
  // Level and price are read again at the moment of paying, because the selection or the stored
  // level may have changed since the dialog opened. The price is the one at the present level,
  // before the step up.
  const int l = level(g);
  const int price = priceAt(OBWeapon.upgradePrice, l);
  if (!owned(g) || l >= StoreCatalogue::kMaxLevel || price < 0) {
    eng::Log::info("MM_manager.YesUpdrage: weapon " + std::to_string(g) + " cannot go past level " +
                   std::to_string(l) + (owned(g) ? "" : " (not owned)") + "; nothing paid");
    return;
  }
  if (PlayerPref::TotalDoller < price) {
    eng::Log::warning("MM_manager.YesUpdrage: cash " + std::to_string(PlayerPref::TotalDoller) +
                      " below the upgrade price " + std::to_string(price) + "; nothing upgraded");
    showMoneyMessage(withNet("Cash"));
    return;
  }
  // The bonuses of the weapon and level being paid for, whatever a request prepared earlier.
  fillUpgradeDialog(g, l);
  // Stored before showStats, which reads the bonuses back from the profile; the other way round
  // the bars would still show the old level.
  ProfileStore::setInt(keys::PlusRange(g), plus_range);
  ProfileStore::setInt(keys::PlusDamage(g), plus_demage);
  ProfileStore::setInt(keys::PlusAccuracy(g), plus_accuracy);
  showStats(g, true);
  animation_number(PlayerPref::TotalDoller, PlayerPref::TotalDoller - price, "shopCashAnaimation");
  Balance::addDoller(-price);
  // The level moves together with the bonuses just stored. From level 3 it becomes 4, the upgrade
  // control disappears and the price label falls back to 0 if the table has no entry for 4.
  ProfileStore::setInt(keys::upgrade(g), l + 1);
  show(OBWeapon.upgrade, l + 1 < StoreCatalogue::kMaxLevel);
  showLevelMarker(l + 1);
  text(OBWeapon.CTxtupgradePrice, std::max(0, priceAt(OBWeapon.upgradePrice, l + 1)));
  recordPurchase("upgrade " + OBWeapon.slotName[g] + " " + std::to_string(l + 1));
}

void MM_manager::equip(bool asPrimary) {
  const int g = Gun_Num;
  if (!validWeapon(g, asPrimary ? "Primary" : "Secondary")) return;
  if (!owned(g)) {
    eng::Log::warning(std::string("MM_manager.") + (asPrimary ? "Primary" : "Secondary") + ": weapon " +
                      std::to_string(g) + " is not owned");
    return;
  }
  // References into PlayerPref, so the assignments below change the pair directly. With primary 3
  // and secondary 5, making 5 the primary gives 5 and 3, while making 7 the primary gives 7 and 5.
  // The two choices stay different, which storedPair also demands at the next start, and both keys
  // are stored because a swap changes both.
  int& mine = asPrimary ? PlayerPref::primarygun : PlayerPref::secondarygun;
  int& other = asPrimary ? PlayerPref::secondarygun : PlayerPref::primarygun;
  if (mine == g) return;
  if (other == g) other = mine;  // the weapon was the other choice: the two swap
  mine = g;
  ProfileStore::setInt(keys::Primary, PlayerPref::primarygun);
  ProfileStore::setInt(keys::Secandary, PlayerPref::secondarygun);
  showEquipPictures(g);
  showEquipMarkers();
  recordPurchase(std::string(asPrimary ? "primary " : "secondary ") + OBWeapon.slotName[g], false);
}

void MM_manager::Primary() {
  equip(true);
}
void MM_manager::Secondary() {
  equip(false);
}

// ---- item shop -------------------------------------------------------------------------------

int MM_manager::itemLevel(const std::string& type) {
  const std::string key = itemLevelKey(type);
  // Items start at level 1, so a missing key reads as 1 and 0 is out of range, unlike for weapons.
  // The clamped value is returned but not stored.
  int l = ProfileStore::getInt(key, 1);
  if (l < 1 || l > StoreCatalogue::kMaxLevel) {
    eng::Log::warning("MM_manager: \"" + key + "\" holds " + std::to_string(l) + ", outside 1..4");
    l = std::clamp(l, 1, StoreCatalogue::kMaxLevel);
  }
  return l;
}

void MM_manager::openOtherItem(std::string type) {
  if (!knownItem(type)) {
    eng::Log::warning("MM_manager.openOtherItem: unknown item \"" + type + "\"");
    return;
  }
  if (!ProfileStore::hasKey(keys::upgradegrenade)) {
    ProfileStore::setInt(keys::upgradegrenade, 1);
    ProfileStore::setInt(keys::upgradearmor, 1);
  }
  if (!ProfileStore::hasKey(keys::upgradearmor)) ProfileStore::setInt(keys::upgradearmor, 1);
  CloseDialogs();
  // itemtype is the one that the purchase and upgrade methods read; it stays set until a weapon is
  // shown again.
  otheritemtype = itemtype = otheritem = type;
  const int l = itemLevel(type);
  const mm::Weapon& w = OBWeapon;
  show(w.ItemUpgrade, l < StoreCatalogue::kMaxLevel);
  text(child(w.ItemUpgrade, "price"), std::max(0, priceAt(w.OtherItemPrice, l)));
  showLevelMarker(l);
  text(w.CTxtupgradePrice, std::max(0, priceAt(w.upgradePrice, l)));
  // Hides the model but keeps Gun_Num, so BWeapon can bring the same weapon back.
  show(CurrentGun, false);
  const bool grenade = type == "grenade";
  MissionUi::setText(w.TxtGunName, grenade ? "GRENADE" : "ARMOR");
  show(w.CSliders, false);
  show(w.primary, false);
  show(w.secondary, false);
  show(w.CArmor, !grenade);
  show(w.CGarnade, grenade);
  show(w.BtnOtherItem, true);
  show(w.BtnGuns, false);
  ResetDoler();
}

void MM_manager::Buy_OtherItem() {
  if (!knownItem(itemtype)) return;
  Balance::loadDollerAndMedal();
  ObjRef panel = child(OBWeapon.SWantoBuyOtherItem, "Panel");
  // The item confirmation carries its own four messages, apart from those of the money window. All
  // four are hidden first, so that only the one for this item and the present network state shows.
  for (const char* m : {"Grenade", "Armor", "Grenade_withoutnet", "Armor_withoutnet"})
    show(child(panel, m), false);
  hideMoneyMessages();
  const int price = itemtype == "grenade" ? OBWeapon.grenadePrice : OBWeapon.ArmorPrice;
  if (PlayerPref::TotalDoller < price) {
    showMoneyMessage(withNet(itemMessage(itemtype)));
    return;
  }
  show(OBWeapon.SWantoBuyOtherItem, true);
  show(child(panel, withNet(itemMessage(itemtype))), true);
}

void MM_manager::YesBuyOtherItem() {
  show(OBWeapon.SWantoBuyOtherItem, false);
  if (!knownItem(itemtype)) return;
  // Loads all balances, not just cash and medals as the weapon methods do, because the grenade or
  // armour count is about to be raised too.
  Balance::loadAll();
  const bool grenade = itemtype == "grenade";
  const int price = grenade ? OBWeapon.grenadePrice : OBWeapon.ArmorPrice;
  if (PlayerPref::TotalDoller < price) {
    eng::Log::warning("MM_manager.YesBuyOtherItem: cash " + std::to_string(PlayerPref::TotalDoller) +
                      " below the price " + std::to_string(price) + "; nothing bought");
    showMoneyMessage(withNet(itemMessage(itemtype)));
    return;
  }
  // Pays and adds one unit per confirmation. No count-up is started: the ResetDoler below would
  // stop it, and it writes the new totals at once. The static TotalGrenade and TotalArmor are
  // copies and must follow PlayerPref by hand.
  Balance::addDoller(-price);
  text(OBWeapon.TxtTotalDaller, PlayerPref::TotalDoller);
  if (grenade) {
    Balance::addGrenade(1);
    TotalGrenade = PlayerPref::TotalGrenade;
  } else {
    Balance::addArmor(1);
    TotalArmor = PlayerPref::TotalArmor;
  }
  ResetDoler();
  recordPurchase(itemtype);
}

void MM_manager::ItemUpgrade() {
  if (!knownItem(itemtype)) return;
  hideMoneyMessages();
  Balance::loadDollerAndMedal();
  const int l = itemLevel(itemtype);
  // Items are upgraded for medals, and the table is indexed by the present level: going from 1 to
  // 2 costs entry 1. Since itemLevel never gives less than 1, entry 0 is not charged.
  const int price = priceAt(OBWeapon.OtherItemPrice, l);
  if (l >= StoreCatalogue::kMaxLevel || price < 0) return;
  if (PlayerPref::TotalMedal < price) {
    showMoneyMessage(withNet("Medal"));
    return;
  }
  show(OBWeapon.SWantoUpgradeItem, true);
  ObjRef panel = child(OBWeapon.SWantoUpgradeItem, "Panel");
  const bool net = MissionUi::networkReachable();
  show(child(panel, "ADS_withoutnet"), !net);
  show(child(panel, "ADS"), net);
}

void MM_manager::YesUpgradeItem() {
  show(OBWeapon.SWantoUpgradeItem, false);
  if (!knownItem(itemtype)) return;
  Balance::loadDollerAndMedal();
  const int l = itemLevel(itemtype);
  const int price = priceAt(OBWeapon.OtherItemPrice, l);
  if (l >= StoreCatalogue::kMaxLevel || price < 0) return;
  if (PlayerPref::TotalMedal < price) {
    eng::Log::warning("MM_manager.YesUpgradeItem: medals " + std::to_string(PlayerPref::TotalMedal) +
                      " below the upgrade price " + std::to_string(price) + "; nothing upgraded");
    showMoneyMessage(withNet("Medal"));
    return;
  }
  // Started before the medals are taken, as its start value comes from PlayerPref. ResetDoler is
  // not called in this method, since it would stop this count.
  animation_number(PlayerPref::TotalMedal, PlayerPref::TotalMedal - price, "shopMedalAnaimation");
  Balance::addMedal(-price);
  ProfileStore::setInt(itemLevelKey(itemtype), l + 1);
  const mm::Weapon& w = OBWeapon;
  show(w.ItemUpgrade, l + 1 < StoreCatalogue::kMaxLevel);
  showLevelMarker(l + 1);
  text(w.CTxtupgradePrice, std::max(0, priceAt(w.upgradePrice, l + 1)));
  text(child(w.ItemUpgrade, "price"), std::max(0, priceAt(w.OtherItemPrice, l + 1)));
  recordPurchase("upgrade " + itemtype + " " + std::to_string(l + 1));
}

// ---- level selection, statistics, sharing ----------------------------------------------------

void MM_manager::OpenLevel(int missionno) {
  // Missions count from 1 here, and the list comes from prepareMissionCards, so before that has
  // run no mission is accepted. Both limits apply: with 40 unlocked but 10 cards, mission 11 is
  // refused.
  const int cards = static_cast<int>(OBLevelselection.LoadingSlder.size());
  if (missionno < 1 || missionno > cards || missionno > total_level_unlock) {
    eng::Log::warning("MM_manager.OpenLevel: mission " + std::to_string(missionno) + " is not open (" +
                      std::to_string(total_level_unlock) + " of " + std::to_string(cards) + " unlocked)");
    return;
  }
  PlayerPref::LevelNo = PlayerPref::MissionNo = missionno;
  const ObjRef& bar = OBLevelselection.LoadingSlder[missionno - 1];
  // Set for every accepted mission, to an empty reference if the card has no slider, so the bar of
  // an earlier choice is not left behind. This method records the choice and shows the bar; it
  // does not load the mission itself.
  PlayerPref::Menu_Loading =
      bar ? eng::Ref<eng::Component>(bar->getComponent<eng::UISlider>()) : eng::Ref<eng::Component>();
  show(bar, true);
}

void MM_manager::MenuToScore() {
  text(OBScore.TxtKill, ProfileStore::getInt(keys::TotalEnemiesKillsInAllMissions, 0));
  text(OBScore.TxtHeadshot, ProfileStore::getInt(keys::TotalHeadShot, 0));
  text(OBScore.TxtMedal, ProfileStore::getInt(keys::TotalMedal, 0));
  text(OBScore.TxtCash, ProfileStore::getInt(keys::TotalDoller, 0));
  double t = ProfileStore::getFloat(keys::TotalTimePlayed, 0);
  // The finite test is needed beside the sign test because a NaN is not less than 0 and would
  // otherwise pass through to the clock text.
  if (!std::isfinite(t) || t < 0) {
    eng::Log::warning("MM_manager.MenuToScore: \"Total Time Played\" holds " + eng::fmt::general(t) +
                      "; shown as 0");
    t = 0;
  }
  MissionUi::setText(OBScore.TxtTotalTime, eng::fmt::minSec2(t, eng::fmt::ClockRounding::Elapsed));
}

void MM_manager::ShareLink(std::string body) {
  eng::ShareSheet::share(GameName, body);
  eng::RunReport::set("menu.shared", body);
  eng::RunReport::set("menu.shares", eng::ShareSheet::count());
}

// ---- report ----------------------------------------------------------------------------------

void MM_manager::recordPurchase(const std::string& what, bool paid) {
  // Equipping passes false: it is logged and listed among the actions but leaves the purchase
  // count and the last purchase as they were.
  if (paid) {
    ++purchases_;
    lastPurchase_ = what;
  }
  eng::Log::info("menu: " + what);
  // std::get throws if the field holds another type, so "menu.actions" must be set as text
  // wherever it is set. Entries are joined in order: "grenade" followed by "upgrade grenade 2"
  // becomes "grenade, upgrade grenade 2".
  std::string all = eng::RunReport::fields().count("menu.actions")
                        ? std::get<std::string>(eng::RunReport::fields().find("menu.actions")->second)
                        : std::string();
  eng::RunReport::set("menu.actions", all.empty() ? what : all + ", " + what);
  reportMenu();
}

void MM_manager::lateUpdate() {
  // The weapon models' camera paints its frame only while the store stands still in view, so it
  // never shows over another panel or ahead of the store sliding in.
  const MM_Animation* anim = MM_Animation::find();
  const eng::Object* shop = anim ? anim->Shop.get() : nullptr;
  const auto* slide = shop ? shop->getComponent<eng::PanelAnimator>() : nullptr;
  // A shop without a PanelAnimator cannot slide and counts as still as soon as it is active. With
  // no MM_Animation or no shop the result is false and the camera goes off.
  const bool still = shop && shop->activeInHierarchy() && (!slide || !slide->isMoving());
  if (modelCamera && modelCamera->activeSelf() != still) modelCamera->setActive(still);
  // Reported again every frame, since label texts change while a count-up runs without any
  // purchase method being called.
  reportMenu();
}

void MM_manager::reportMenu() {
  using eng::RunReport;
  const MM_Animation* anim = MM_Animation::find();
  RunReport::set("menu.panel", anim ? anim->status : std::string());
  RunReport::set("menu.exit_window", anim && anim->Exit_window && anim->Exit_window->activeSelf());
  // The money fields are the labels' texts, not the balances, so during a count-up they lag behind
  // PlayerPref until the count arrives.
  RunReport::set("menu.cash", MissionUi::text(OBMenu.TxtCash));
  RunReport::set("menu.medals", MissionUi::text(OBMenu.TxtMedal));
  RunReport::set("menu.store_cash", MissionUi::text(OBWeapon.TxtTotalDaller));
  RunReport::set("menu.store_medals", MissionUi::text(OBWeapon.TxtTotalMedal));
  RunReport::set("menu.grenades", MissionUi::text(OBWeapon.TxtTotalGarnade));
  RunReport::set("menu.armor", MissionUi::text(OBWeapon.TxtTotalArmor));
  RunReport::set("menu.primary", PlayerPref::primarygun);
  RunReport::set("menu.secondary", PlayerPref::secondarygun);
  auto nameOf = [&](int g) { return g >= 0 && g < weaponCount() ? OBWeapon.slotName[g] : std::string(); };
  RunReport::set("menu.primary_name", nameOf(PlayerPref::primarygun));
  RunReport::set("menu.secondary_name", nameOf(PlayerPref::secondarygun));
  RunReport::set("menu.selected", Gun_Num);
  RunReport::set("menu.item", itemtype);
  const std::string money = moneyMessage();
  RunReport::set("menu.window", money.empty() ? std::string("none") : money);
  std::string dialog = "none";
  const mm::Weapon& w = OBWeapon;
  // The tests run in turn and a later one overrides an earlier one, so if several confirmations
  // were active the last in this list would be reported.
  if (MissionUi::isActive(w.SWantoBuyGun)) dialog = "buy_weapon";
  if (MissionUi::isActive(w.SWantoUpgradeGun)) dialog = "upgrade_weapon";
  if (MissionUi::isActive(w.SWantoBuyOtherItem)) dialog = "buy_item";
  if (MissionUi::isActive(w.SWantoUpgradeItem)) dialog = "upgrade_item";
  RunReport::set("menu.dialog", dialog);
  RunReport::set("menu.levels_open", total_level_unlock);
  // May be lower than the line above: this counts the cards actually opened, while
  // total_level_unlock can exceed the number of cards in the scene.
  RunReport::set("menu.cards_open", cardsOpen_);
  RunReport::set("menu.purchases", purchases_);
  RunReport::set("menu.last_purchase", lastPurchase_);
}

namespace {
// The constant exists for the side effect of its initializer, which registers the reset at program
// start. These three are static and outlive any one menu component, so without it a selection or
// count could carry over a state reset.
[[maybe_unused]] const bool kReset = eng::addStateReset([] {
  MM_manager::TotalGrenade = MM_manager::TotalArmor = MM_manager::Gun_Num = 0;
});
}  // namespace
