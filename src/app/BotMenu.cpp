#include "app/BotMenu.h"

#include "app/AutoplayBot.h"
#include "app/BotCampaign.h"

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace torvane {
namespace {

// Where the bot looks and presses: the menu scene's object paths.
constexpr const char* kPlay = "/Menu_main/MainMenu/Play";
constexpr const char* kArmory = "/Menu_main/MainMenu/Weapons";
constexpr const char* kCards = "/Menu_main/LevelSelection/Card";
constexpr const char* kShop = "/Menu_main/Shop/";
// In the mission: the pause button of the play interface, and the pause panel's way home.
constexpr const char* kPauseButton = "/HUD/Menu/MainMenu";
constexpr const char* kPauseHome = "/Panels/Pause/Panel/Home";
constexpr double kPause = 0.8;  // real seconds between presses: panels finish sliding

enum class Phase { Start, PickMission, InMission, Back, Choose, Confirm, Equip, Leave, Done };

struct State {
  bool decided = false;  // whether this run started in the menu has been settled
  bool menuRun = false;
  bool played = false;  // the mission has been started
  Phase phase = Phase::Start;
  double since = 0;        // real time the phase began
  double panelSince = -1;  // real time the mission's result panel came up
  std::string confirmPath, equipPath;
  std::string buying, buyKind, buyCurrency;  // what the open confirmation pays for
  std::string abandoning;                    // why the campaign's try is being given up
  int buyPrice = 0;
  int lastScene = -1;
};
State& state() {
  static State s;
  return s;
}

double now() {
  return eng::Time::realtimeAsDouble();
}

void enter(Phase p) {
  state().phase = p;
  state().since = now();
}

bool waited(double seconds = kPause) {
  return now() - state().since >= seconds;
}

eng::Object* at(const std::string& path) {
  return eng::World::instance().findPath(path);
}

bool shown(const std::string& path) {
  eng::Object* o = at(path);
  return o && o->activeInHierarchy();
}

bool press(const std::string& path) {
  eng::Log::info("autoplay: presses " + path);
  return eng::UI::click(path);
}

std::string labelText(const std::string& path) {
  eng::Object* o = at(path);
  auto* t = o ? o->getComponent<eng::UIText>() : nullptr;
  return t ? t->text : std::string();
}

int number(const std::string& path) {
  return std::atoi(labelText(path).c_str());
}

std::string two(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// The highest mission card without its lock.
int highestOpenCard() {
  int best = 0;
  for (int n = 1; shown(std::string(kCards) + two(n)); ++n)
    if (!shown(std::string(kCards) + two(n) + "/Lock")) best = n;
  return best;
}

int cardCount() {
  int n = 0;
  while (shown(std::string(kCards) + two(n + 1))) ++n;
  return n;
}

bool isMenuScene() {
  return eng::World::instance().activeSceneName() == "menu";
}

// The result panel's Home button, when a mission has ended and its panel is up.
std::string resultHome() {
  for (const char* p : {"/Panels/Gamecompleted", "/Panels/GameOver"}) {
    eng::Object* panel = at(p);
    if (!panel || !panel->activeInHierarchy()) continue;
    for (auto* b : panel->getComponentsInChildren<eng::UIButton>())
      if (b->gameObject().name() == "Home" && b->gameObject().activeInHierarchy() && b->interactable)
        return b->gameObject().path();
  }
  return {};
}

// The weapon card's price is in medals (its currency picture).
bool inMedals(const std::string& card) {
  eng::Object* cur = at(card + "/price/Currency");
  auto* img = cur ? cur->getComponent<eng::UIImage>() : nullptr;
  return img && img->sprite == "medal";
}

// The next weapon card (in store order) whose price the balance on screen affords.
int affordableCard() {
  const int cash = number(std::string(kShop) + "TopBalances/Cash/TxtTotalDaller");
  const int medals = number(std::string(kShop) + "TopBalances/Medal/TxtTotalMedal");
  for (int i = 0; shown(std::string(kShop) + "Gun" + std::to_string(i)); ++i) {
    const std::string card = std::string(kShop) + "Gun" + std::to_string(i);
    if (!shown(card + "/lock")) continue;
    const bool medal = inMedals(card);
    if (number(card + "/price/Text") <= (medal ? medals : cash)) {
      state().buyCurrency = medal ? "medals" : "cash";
      state().buyPrice = number(card + "/price/Text");
      return i;
    }
  }
  return -1;
}

// A weapon for cash is still to be bought.
bool cashCardLocked() {
  for (int i = 0; shown(std::string(kShop) + "Gun" + std::to_string(i)); ++i) {
    const std::string card = std::string(kShop) + "Gun" + std::to_string(i);
    if (shown(card + "/lock") && !inMedals(card)) return true;
  }
  return false;
}

// The card of the equipped primary weapon.
int primaryCard() {
  for (int i = 0; shown(std::string(kShop) + "Gun" + std::to_string(i)); ++i)
    if (shown(std::string(kShop) + "Gun" + std::to_string(i) + "/primary")) return i;
  return -1;
}

void choosePurchase() {
  State& s = state();
  const std::string guns = std::string(kShop) + "BtnGuns/";
  if (int buy = affordableCard(); buy >= 0) {
    press(std::string(kShop) + "Gun" + std::to_string(buy));
    press(guns + "Buy");
    s.buyKind = "buy";
    s.buying = labelText(std::string(kShop) + "Gun" + std::to_string(buy) + "/Name");
    s.confirmPath = std::string(kShop) + "SWantoBuyGun/Panel/Yes";
    // In a campaign the new weapon joins the long gun as the second weapon; else it is the primary.
    s.equipPath = guns + (campaignRun() ? "secondary" : "primary");
    enter(Phase::Confirm);
    return;
  }
  if (int p = primaryCard(); p >= 0) {
    press(std::string(kShop) + "Gun" + std::to_string(p));
    const int cash = number(std::string(kShop) + "TopBalances/Cash/TxtTotalDaller");
    const std::string name = labelText(std::string(kShop) + "Gun" + std::to_string(p) + "/Name");
    const bool worth = !campaignRun() || campaignWantsUpgrade(cashCardLocked());
    if (worth && shown(guns + "upgrade") && number(guns + "upgrade/CTxtupgradePrice") <= cash) {
      press(guns + "upgrade");
      s.buyKind = "upgrade";
      s.buying = name;
      s.buyPrice = number(guns + "upgrade/CTxtupgradePrice");
      s.buyCurrency = "cash";
      s.confirmPath = std::string(kShop) + "SWantoUpgradeGun/Panel/Yes";
      s.equipPath.clear();
      enter(Phase::Confirm);
      return;
    }
  }
  eng::Log::info("autoplay: nothing in the armory that the balance affords");
  enter(Phase::Leave);
}

// The game's random generator starts the try from the try's own seed (the bot's follows when the
// mission scene has loaded).
bool reseedForTry() {
  eng::Random::seed(campaignTrySeed());
  return true;
}

// A try that is given up (stuck, out of clock) is left as a player leaves one: pause, then Home.
void leaveTry() {
  State& s = state();
  if (!waited(0.5)) return;
  if (shown(kPauseHome)) {
    campaignTryAbandoned(s.abandoning);
    press(kPauseHome);
    s.abandoning.clear();
  } else {
    press(kPauseButton);
  }
  enter(Phase::InMission);  // the next press waits for the panel
}

void menuStep() {
  State& s = state();
  switch (s.phase) {
    case Phase::Start:
      if (waited(1.0) && shown(kPlay)) {
        press(kPlay);
        enter(Phase::PickMission);
      }
      break;
    case Phase::PickMission:
      if (waited()) {
        int n = campaignRun() ? campaignNextMission(cardCount()) : highestOpenCard();
        if (n > 0 && campaignRun() && shown(std::string(kCards) + two(n) + "/Lock")) {
          campaignBlocked(n);
          enter(Phase::Done);
        } else if (n > 0 && (campaignRun() ? reseedForTry() : true) && press(std::string(kCards) + two(n))) {
          s.played = true;
          eng::RunReport::set("bot.menu_mission", n);
          enter(Phase::InMission);
        } else {
          enter(Phase::Done);
        }
      }
      break;
    case Phase::Back:
      if (waited(1.0) && shown(kArmory)) {
        press(kArmory);
        enter(Phase::Choose);
      }
      break;
    case Phase::Choose:
      if (waited()) choosePurchase();
      break;
    case Phase::Confirm:
      if (waited(0.5)) {
        if (shown(s.confirmPath) && press(s.confirmPath))
          campaignPurchase(s.buyKind, s.buying, s.buyPrice, s.buyCurrency);
        enter(s.equipPath.empty() ? Phase::Leave : Phase::Equip);
      }
      break;
    case Phase::Equip:
      if (waited(0.5)) {
        if (shown(s.equipPath)) press(s.equipPath);
        enter(Phase::Leave);
      }
      break;
    case Phase::Leave:
      if (waited(2.0)) {  // the count-up of the balance plays out first
        press(std::string(kShop) + "Back");
        // A campaign goes on to its next mission (or the retry) from the main menu.
        enter(campaignRun() && !campaignOver() ? Phase::Start : Phase::Done);
      }
      break;
    default:
      break;
  }
}

}  // namespace

bool botMenuFrame() {
  State& s = state();
  eng::World& w = eng::World::instance();
  if (!s.decided) {
    s.decided = true;
    s.menuRun = isMenuScene();
  }
  if (!s.menuRun) return false;
  const int scene = w.activeSceneIndex();
  if (scene != s.lastScene) {
    s.lastScene = scene;
    if (isMenuScene() && s.played && s.phase == Phase::InMission) enter(Phase::Back);
    s.panelSince = -1;  // the next mission's result panel is pressed afresh
  }
  if (isMenuScene()) {
    menuStep();
    eng::RunReport::set("bot.menu", s.phase == Phase::Done ? std::string("done") : std::string("shopping"));
    return true;
  }
  // In the mission: the mission bot plays until the result panel offers the way home.
  if (campaignRun() && s.phase == Phase::InMission && s.abandoning.empty())
    s.abandoning = campaignTryToAbandon(botStatus());
  if (!s.abandoning.empty()) {
    leaveTry();
    return true;
  }
  if (std::string home = resultHome(); !home.empty()) {
    if (s.phase != Phase::InMission) return true;
    if (s.panelSince < 0) s.panelSince = now();
    if (now() - s.panelSince >= 1.5) {  // the panel and its reward settle first
      if (campaignRun()) campaignMissionEnded();
      press(home);
      s.panelSince = 1e30;  // pressed once
    }
    return true;
  }
  return false;
}

bool botMenuRun() {
  return state().menuRun;
}

bool botMenuDone() {
  return state().menuRun && state().phase == Phase::Done && waited(1.0);
}

void resetBotMenu() {
  state() = State{};
}

}  // namespace torvane
