/*
 * Moves between the menu's panels and gives the back key its meaning. Most transitions go through
 * `go`, which records the new panel's name in `status`, sends the old panel out and brings the new
 * one in. `BackKey` reads that name to choose the way back, so the strings written by the
 * transitions and those compared there have to agree. Panels without an animator are simply
 * switched on or off.
 */
#include "menu/MM_Animation.h"

#include "menu/MM_manager.h"
#include "mission/MissionUi.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PanelAnimator.h"
#include "platform/ui/TouchInput.h"

TORVANE_REGISTER_COMPONENT(MM_Animation)

namespace {
// Null for an unset reference as well as for an object without an animator, so the callers need a
// single test.
eng::PanelAnimator* animator(const eng::Ref<eng::Object>& o) {
  return o ? o->getComponent<eng::PanelAnimator>() : nullptr;
}
void moveIn(const eng::Ref<eng::Object>& o) {
  if (auto* a = animator(o))
    a->moveIn(true);
  else
    MissionUi::setActive(o, true);
}
void moveOut(const eng::Ref<eng::Object>& o) {
  if (auto* a = animator(o))
    a->moveOut(true);
  else
    MissionUi::setActive(o, false);
}
// A balance label swells and settles as its count runs (once per pulse, not once per step).
constexpr float kPulseScale = 1.2f;
void pulse(const eng::Ref<eng::Object>& o) {
  // There is no fallback here: a label without an animator just does not pulse.
  if (auto* a = animator(o)) a->pulse(kPulseScale);
}
}  // namespace

void MM_Animation::describe(eng::ClassBuilder<MM_Animation>& c) {
  c.field("m_Canvas", &MM_Animation::m_Canvas, "the menu's canvas");
  c.field("MainMenu", &MM_Animation::MainMenu, "main panel");
  c.field("LevelSelection", &MM_Animation::LevelSelection, "mission list");
  c.field("Shop", &MM_Animation::Shop, "weapon store and item shop");
  c.field("Store", &MM_Animation::Store, "offers panel");
  c.field("Quest", &MM_Animation::Quest, "quest panel");
  c.field("Score", &MM_Animation::Score, "statistics panel");
  c.field("Setting", &MM_Animation::Setting, "settings panel");
  c.field("QuestMedal", &MM_Animation::QuestMedal, "pulse of the quest panel's medal label");
  c.field("ShopMedal", &MM_Animation::ShopMedal, "pulse of the store's medal label");
  c.field("ShopCash", &MM_Animation::ShopCash, "pulse of the store's cash label");
  c.field("Fire", &MM_Animation::Fire, "main panel decoration");
  c.field("status", &MM_Animation::status, "the panel showing");
  c.field("Exit_window", &MM_Animation::Exit_window, "exit confirmation window");
  c.op("MenuToLevelSelection", &MM_Animation::MenuToLevelSelection);
  c.op("LevelSelectionToMenu", &MM_Animation::LevelSelectionToMenu);
  c.op("MenuToShop", &MM_Animation::MenuToShop);
  c.op("ShopToMenu", &MM_Animation::ShopToMenu);
  c.op("MenuToStore", &MM_Animation::MenuToStore);
  c.op("StoreToMenu", &MM_Animation::StoreToMenu);
  c.op("ShopToStore", &MM_Animation::ShopToStore);
  c.op("MenuToQuest", &MM_Animation::MenuToQuest);
  c.op("QuestToMenu", &MM_Animation::QuestToMenu);
  c.op("MenuToScore", &MM_Animation::MenuToScore);
  c.op("ScoreToMenu", &MM_Animation::ScoreToMenu);
  c.op("MenuToSetting", &MM_Animation::MenuToSetting);
  c.op("SettingToMenu", &MM_Animation::SettingToMenu);
  c.op("QuestMedalA", &MM_Animation::QuestMedalA);
  c.op("ShopCashA", &MM_Animation::ShopCashA);
  c.op("ShopMedalA", &MM_Animation::ShopMedalA);
  c.op("ShowExitWindow", &MM_Animation::ShowExitWindow);
  c.op("HideExitWindow", &MM_Animation::HideExitWindow);
  c.op("BackKey", &MM_Animation::BackKey);
}

// The automatic animation setting is static and so reaches beyond this object; a disabled
// navigator leaves it alone.
void MM_Animation::awake() {
  instance_ = this;
  // Panels move only when told.
  if (enabled()) eng::UIAnimation::setAutoAnimation(false);
}

void MM_Animation::start() {
  // Agrees with the initial `status` of "Menu", so the back key is right before any transition has
  // run.
  moveIn(MainMenu);
  if (auto* canvas = m_Canvas ? m_Canvas->getComponent<eng::Canvas>() : nullptr)
    eng::UIAnimation::enableRaycaster(*canvas, true);
}

void MM_Animation::onDestroy() {
  // Leaves the reference alone when a newer navigator has already taken it over.
  if (instance_.get() == this) instance_.reset();
}

MM_Animation* MM_Animation::find() {
  return instance_.get();
}

void MM_Animation::update() {
  if (eng::TouchInput::backUp()) BackKey();
}

// `newStatus` is compared letter for letter in `BackKey`. A name without a branch there would
// leave the back key dead on that panel.
void MM_Animation::go(const char* newStatus, const eng::Ref<eng::Object>& out,
                      const eng::Ref<eng::Object>& in) {
  status = newStatus;
  moveOut(out);
  moveIn(in);
}

void MM_Animation::MenuToLevelSelection() {
  // The spelling, with its small "s", is the one `BackKey` tests for.
  go("Levelselection", MainMenu, LevelSelection);
}
void MM_Animation::LevelSelectionToMenu() {
  go("Menu", LevelSelection, MainMenu);
}
void MM_Animation::MenuToShop() {
  go("Shop", MainMenu, Shop);
}
void MM_Animation::ShopToMenu() {
  go("Menu", Shop, MainMenu);
}
void MM_Animation::MenuToStore() {
  go("Store", MainMenu, Store);
}
void MM_Animation::StoreToMenu() {
  go("Menu", Store, MainMenu);
}
void MM_Animation::MenuToQuest() {
  go("Quest", MainMenu, Quest);
}
void MM_Animation::QuestToMenu() {
  go("Menu", Quest, MainMenu);
}
void MM_Animation::MenuToScore() {
  go("Score", MainMenu, Score);
}
void MM_Animation::ScoreToMenu() {
  go("Menu", Score, MainMenu);
}
void MM_Animation::MenuToSetting() {
  // Lower case, unlike the other names; `BackKey` expects it so.
  go("setting", MainMenu, Setting);
}
void MM_Animation::SettingToMenu() {
  go("Menu", Setting, MainMenu);
}

void MM_Animation::ShopToStore() {
  // The offers panel opened from the store: the status stays "Menu", so the back key there asks
  // to leave the game, as it always has.
  status = "Menu";
  moveIn(Store);
  moveOut(Shop);
}

void MM_Animation::QuestMedalA() {
  pulse(QuestMedal);
}
void MM_Animation::ShopCashA() {
  pulse(ShopCash);
}
void MM_Animation::ShopMedalA() {
  pulse(ShopMedal);
}

void MM_Animation::ShowExitWindow() {
  // The window does not change `status`. It stays "Menu" while the window is open, and that is how
  // a second back press reaches the branch that closes it.
  MissionUi::setActive(Exit_window, true);
}
void MM_Animation::HideExitWindow() {
  MissionUi::setActive(Exit_window, false);
}

// Takes one step back for each press, chosen by `status`. A name that matches no branch does
// nothing.
void MM_Animation::BackKey() {
  // May be null. The dialog test is then skipped and the store panel still closes.
  MM_manager* mm = MM_manager::instance.get();
  // Turns the main panel's decoration on again after leaving the score, offers, quest or settings
  // panel.
  auto showFire = [&] { MissionUi::setActive(Fire, true); };
  if (status == "Menu") {
    // A second back press on the open exit window takes it away again.
    if (MissionUi::isActive(Exit_window))
      HideExitWindow();
    else
      ShowExitWindow();
  } else if (status == "Levelselection") {
    LevelSelectionToMenu();
  } else if (status == "Shop" && mm && mm->dialogOpen()) {
    mm->CloseDialogs();  // a dialog of the store closes first; the store stays
  } else if (status == "Shop") {
    // Reached when no dialog is open or there is no manager. The branch for dialogs has to stay
    // ahead of this one, since both match "Shop" and this one would leave the store with its
    // dialog still open.
    if (mm) mm->ShoptoMenu();
    ShopToMenu();
  } else if (status == "Score") {
    ScoreToMenu();
    showFire();
  } else if (status == "Store") {
    StoreToMenu();
    showFire();
  } else if (status == "Quest") {
    QuestToMenu();
    showFire();
  } else if (status == "setting") {
    SettingToMenu();
    showFire();
  }
}
