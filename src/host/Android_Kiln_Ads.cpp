/*
 * Matches each rewarded-video answer from the host with the request waiting for it and turns it
 * into a payment. ShiPinShow stores the id in the slot behind pending() and asks the host;
 * VideoHandleAds later parses the answer, compares it with that slot, empties it and only then
 * pays. Balance rewards come from a table, the first-aid and ammunition ids go to ExtraItemADs,
 * and the revive id brings the player back. The slot and the reference to the live bridge are
 * static, so they do not belong to one scene's object.
 */
#include "host/Android_Kiln_Ads.h"

#include <algorithm>
#include <array>

#include "host/ExtraItemADs.h"
#include "host/Wachteep.h"
#include "menu/MM_manager.h"
#include "mission/GP_manager.h"
#include "mission/MissionUi.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/host/Host.h"
#include "platform/ui/TouchInput.h"
#include "player/FPSPlayer.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

TORVANE_REGISTER_COMPONENT(Android_Kiln_Ads)

namespace {

// Returns the one shared slot by reference, so callers assign, compare and clear it in place.
// Empty means that no request waits.
std::optional<int>& pending() {
  static std::optional<int> p;
  return p;
}

// The videos that pay balances: what the reward window says, its icon, and what is credited.
struct BalanceReward {
  // Matched against the id in the host's answer.
  int id;
  const char* text;
  // Has to equal the name of one of the four icon children, since showRewardWindow compares the
  // two as text.
  const char* icon;
  // Zero leaves that balance alone.
  int cash, medals, grenades, armours;
};
// Ids 6, 7 and 9 are left out because they pay no balance; VideoHandleAds handles them after this
// lookup fails. In the last text the hex escape ends only because "m" is no hex digit; a word
// starting with a to f there would be read as part of it.
constexpr std::array<BalanceReward, 6> kBalanceRewards{{
    {1, "medal + 3", "medal", 0, 3, 0, 0},
    {2, "cash + 20", "cash", 20, 0, 0, 0},
    {3, "Grenade + 1", "grenade", 0, 0, 1, 0},
    {4, "Body armor + 1", "armor", 0, 0, 0, 1},
    {5, "cash + 30", "cash", 30, 0, 0, 0},
    {8, "cash + 30\xEF\xBC\x8Cmedal + 30", "cash", 30, 30, 0, 0},  // a full-width comma
}};
constexpr int kFirstAidVideo = 6, kAmmoVideo = 7, kReviveVideo = 9;
constexpr float kRevivedHitPoints = 100;

// A video id as the host sends it: a plain decimal number 1..9, nothing else.
std::optional<int> parseVideoId(const std::string& text) {
  // "7" gives 7, while "", "0", "10" and " 7" give nothing.
  if (text.size() != 1 || text[0] < '1' || text[0] > '9') return std::nullopt;
  return text[0] - '0';
}

// Accepts a null parent, so callers can pass an unset window straight in.
eng::Object* childNamed(eng::Object* parent, std::string_view name) {
  if (!parent) return nullptr;
  eng::Transform* t = parent->transform().find(name);
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

void Android_Kiln_Ads::describe(eng::ClassBuilder<Android_Kiln_Ads>& c) {
  c.field("RewardAds", &Android_Kiln_Ads::RewardAds, "reward window (RewardText and four icons)");
  c.field("RewardAds_panal", &Android_Kiln_Ads::RewardAds_panal, "backdrop behind the reward window");
  c.field("GP_manager", &Android_Kiln_Ads::GPManagerObj,
          "the \"GP_Manager\" object in the mission; none in the menu");
  c.field("GameOverObj", &Android_Kiln_Ads::GameOverObj, "game-over window hidden by a revive");
  c.field("hp", &Android_Kiln_Ads::hp, "health bar refilled and shown by a revive");
  c.field("hp1", &Android_Kiln_Ads::hp1, "second health bar hidden by a revive");
  c.op("ShiPinShow", &Android_Kiln_Ads::ShiPinShow);
  c.op("VideoHandleAds", &Android_Kiln_Ads::VideoHandleAds);
  c.op("Quit", &Android_Kiln_Ads::Quit);
  c.op("HuTui", &Android_Kiln_Ads::HuTui);
  c.op("SetHuTui", &Android_Kiln_Ads::SetHuTui);
}

std::optional<int> Android_Kiln_Ads::pendingVideo() {
  return pending();
}

void Android_Kiln_Ads::resetState() {
  // All three are static and outlive any object, so they have to be cleared by hand.
  m_Android_Kiln_Ads.reset();
  ShiPin_Id = 0;
  pending().reset();
}

void Android_Kiln_Ads::awake() {
  if (Android_Kiln_Ads* live = m_Android_Kiln_Ads.get(); live && live != this) {
    // The links are copied before the newcomer is destroyed, because they live in its fields.
    live->adoptSceneLinks(*this);
    eng::World::instance().destroy(&gameObject());
    return;
  }
  m_Android_Kiln_Ads = this;
  // The host is given this object's name to call back, so only the bridge that stays registers
  // itself.
  eng::Host::setCallbackObject(gameObject().name());
  if (!transform().parent()) eng::World::instance().dontDestroyOnLoad(&gameObject());
  else eng::Log::warning("Android_Kiln_Ads: '" + gameObject().name() + "' is not a root object; it ends with its scene");
}

void Android_Kiln_Ads::onDestroy() {
  // A newcomer that removed itself also ends here; the comparison keeps it from clearing the live
  // bridge.
  if (m_Android_Kiln_Ads.get() == this) m_Android_Kiln_Ads.reset();
}

void Android_Kiln_Ads::adoptSceneLinks(const Android_Kiln_Ads& newcomer) {
  // Empty links are copied too: coming back to the menu clears GPManagerObj instead of keeping the
  // one from the mission.
  RewardAds = newcomer.RewardAds;
  RewardAds_panal = newcomer.RewardAds_panal;
  GPManagerObj = newcomer.GPManagerObj;
  GameOverObj = newcomer.GameOverObj;
  hp = newcomer.hp;
  hp1 = newcomer.hp1;
}

void Android_Kiln_Ads::update() {
  if (eng::TouchInput::backDown()) eng::Host::callActivity("OutGame", 0);
}

void Android_Kiln_Ads::ShiPinShow() {
  // One request waits at a time: a new one replaces an unanswered one (a closed video never answers).
  pending() = ShiPin_Id;
  eng::RunReport::set("bridge.pending", ShiPin_Id);
  // The id is stored before the host is called, so an answer finds it however soon it comes. With
  // ShiPin_Id still 0 no answer can match, as parseVideoId accepts only 1 to 9.
  eng::Host::callActivity("ShowVideoAD", ShiPin_Id);
}

void Android_Kiln_Ads::Quit() {
  eng::Host::callActivity("OutGame", 1);
}
void Android_Kiln_Ads::HuTui() {
  eng::Host::callActivity("SetHuiTui");
}
void Android_Kiln_Ads::SetHuTui() {
  eng::Host::callActivity("SetHuiTuiID");
}

void Android_Kiln_Ads::VideoHandleAds(std::string _id) {
  std::optional<int> id = parseVideoId(_id);
  if (!id) {
    eng::Log::info("VideoHandleAds(\"" + _id + "\"): not a video id; nothing paid");
    return;
  }
  // An empty slot differs from every id, so this one test covers both a wrong id and no request at
  // all.
  if (pending() != id) {
    eng::Log::info("VideoHandleAds(\"" + _id + "\"): no request of this video is waiting; nothing paid");
    return;
  }
  // The slot is emptied before anything is paid, so a second callback with the same id stops at
  // the test above.
  pending().reset();
  eng::RunReport::set("bridge.pending", 0);
  eng::RunReport::set("bridge.answered", *id);

  auto reward = std::find_if(kBalanceRewards.begin(), kBalanceRewards.end(),
                             [&](const BalanceReward& r) { return r.id == *id; });
  if (reward != kBalanceRewards.end()) {
    showRewardWindow(reward->text, reward->icon);
    if (reward->cash) Balance::addDoller(reward->cash);
    if (reward->medals) Balance::addMedal(reward->medals);
    if (reward->grenades) Balance::addGrenade(reward->grenades);
    if (reward->armours) Balance::addArmor(reward->armours);
    refreshBalances();
    return;
  }
  // Without a mission object offers is null, and ids 6 and 7 then do nothing although their
  // request is already used up.
  ExtraItemADs* offers = GPManagerObj ? GPManagerObj->getComponent<ExtraItemADs>() : nullptr;
  if (*id == kFirstAidVideo && offers) offers->HealthAdsByVedioAds();
  else if (*id == kAmmoVideo && offers) offers->BulletAdsByVedioAds();
  else if (*id == kReviveVideo) revive();
}

void Android_Kiln_Ads::showRewardWindow(const char* text, const char* icon) {
  MissionUi::setActive(RewardAds, true);
  MissionUi::setActive(RewardAds_panal, true);
  // The icon loop below turns on the child whose name equals icon and turns the other three off,
  // which also clears the icon of an earlier reward.
  if (eng::Object* label = childNamed(RewardAds.get(), "RewardText"))
    MissionUi::setText(eng::Ref<eng::Object>(label), text);
  for (const char* name : {"grenade", "armor", "medal", "cash"})
    if (eng::Object* o = childNamed(RewardAds.get(), name)) o->setActive(std::string_view(name) == icon);
  eng::RunReport::set("bridge.reward_text", std::string(text));
}

void Android_Kiln_Ads::refreshBalances() {
  // Runs after the credits, since the labels are filled from the PlayerPref totals. The menu and
  // the mission are each refreshed only if their manager exists.
  if (MM_manager* menu = MM_manager::instance.get()) menu->ResetDoler();
  if (GP_manager* gp = GP_manager::ins.get()) {
    gp->ShuangBei();
    MissionUi::setText(gp->GPMain.TxtGarnade, eng::fmt::pad2(PlayerPref::TotalGrenade));
    MissionUi::setText(gp->GPMain.TxtArmor, eng::fmt::pad2(PlayerPref::TotalArmor));
    eng::RunReport::set("hud.grenades", eng::fmt::pad2(PlayerPref::TotalGrenade));
    eng::RunReport::set("hud.armor", eng::fmt::pad2(PlayerPref::TotalArmor));
  }
}

void Android_Kiln_Ads::revive() {
  // Only while the revive offer shows: a late answer after a replay, a return to the menu or a
  // revive already done brings nobody back.
  Wachteep* offer = Wachteep::ins.get();
  GP_manager* gp = GP_manager::ins.get();
  if (!offer || !offer->offerShowing() || !gp || !gp->gameOverShown()) {
    eng::Log::info("VideoHandleAds(\"9\"): no revive offer is showing; nobody revived");
    return;
  }
  gp->Revive();  // play again: clock, HUD, controls, sound and colours
  // The bar is filled before it is shown, and the player gets kRevivedHitPoints below, so bar and
  // health both start full.
  MissionUi::setFill(hp, 1);
  MissionUi::setActive(hp, true);
  if (eng::Object* o = eng::World::instance().find("FPS Player"))
    if (auto* player = o->getComponent<FPSPlayer>()) player->Revive(kRevivedHitPoints);
  MissionUi::setActive(hp1, false);
  MissionUi::setActive(GameOverObj, false);
  offer->SetOff();
  eng::Time::setTimeScale(1);
}
