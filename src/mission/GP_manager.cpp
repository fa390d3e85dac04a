/*
 * Carries one mission from scene start to its ending and keeps the heads-up display in step.
 * start() resets the shared PlayerPref values and update() advances the timer. A countdown at zero
 * leads through Timeover() to GameOver(), while enough kills and objectives lead through
 * CheckMissionCompleteCondition() to a delayed GameCompleted(). Both endings pass through
 * payReward(), whose flag keeps the cash from being paid twice, and both freeze the time scale,
 * which Revive() or a scene change sets back to 1.
 */
#include "mission/GP_manager.h"

#include <algorithm>
#include <cmath>

#include "mission/GP_animation.h"
#include "mission/MissionRun.h"
#include "mission/MissionUi.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/store/ProfileStore.h"
#include "platform/tween/Tween.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

using eng::ProfileStore;

TORVANE_REGISTER_COMPONENT(GP_manager)

namespace {

// Scene indexes of the scene list: the menu and the mission scene shared by all missions.
constexpr int kMenuScene = 0;
constexpr int kMissionScene = 1;

// The camera control and the player live in a folder that depends on this one: the controller
// reaches them through their class tables, by the names their owners give their fields.
eng::Entity* refField(const eng::Component* c, std::string_view field) {
  // A null component, an unknown field name and a field of another kind all give null, so start()
  // can chain these lookups and test just the last result.
  if (!c) return nullptr;
  const eng::FieldDesc* f = c->componentClass().findField(field);
  // Object and component references both pass, and the caller casts the result. It therefore has
  // to know which of the two the named field holds.
  if (!f || !f->type || (f->type->kind != eng::Kind::ObjectRef && f->type->kind != eng::Kind::ComponentRef))
    return nullptr;
  // Every Ref<T> is one handle; read it as an object reference and resolve the handle.
  auto* ref = static_cast<const eng::Ref<eng::Object>*>(f->access(const_cast<eng::Component*>(c)));
  return eng::HandleTable::instance().get(ref->id());
}

// An unset parent gives null just like a missing child, so lookups can be nested: Pause() searches
// for its rows inside a panel that may not be there.
eng::Object* childNamed(const eng::Ref<eng::Object>& parent, std::string_view name) {
  if (!parent) return nullptr;
  eng::Transform* t = parent->transform().find(name);
  return t ? &t->gameObject() : nullptr;
}

void reportText(std::string_view field, const std::string& text) {
  eng::RunReport::set(field, text);
}

void setLabel(const eng::Ref<eng::Object>& label, std::string_view reportField, const std::string& text) {
  MissionUi::setText(label, text);
  reportText(reportField, text);
}

float gameSeconds() {
  return eng::Time::timeSinceLevelLoad();
}

}  // namespace

void GP_manager::describe(eng::ClassBuilder<GP_manager>& c) {
  c.field("is_apply_change", &GP_manager::is_apply_change, "copied into PlayerPref.is_apply_chang at start");
  c.field("GPMain", &GP_manager::GPMain, "heads-up display");
  c.field("GPZoom", &GP_manager::GPZoom, "scope view");
  c.field("GPGameCompleted", &GP_manager::GPGameCompleted, "completion panel");
  c.field("GPGamePause", &GP_manager::GPGamePause, "pause panel and mission music");
  c.field("GPGameOver", &GP_manager::GPGameOver, "game-over panel");
  c.field("GPMissionInfo", &GP_manager::GPMissionInfo, "special-objective settings of the mission");
  c.field("minutes", &GP_manager::minutes, "clock minutes shown");
  c.field("seconds", &GP_manager::seconds, "clock seconds shown");
  c.field("tempt", &GP_manager::tempt, "time left on a countdown").unit("s");
  c.field("armortime", &GP_manager::armortime, "armour timing value");
  c.field("armorSeconds", &GP_manager::armorSeconds,
          "the armour protects this long after the first hit, by armour level 1..4")
      .unit("s");
  c.field("obj", &GP_manager::obj, "overlay hidden by SetTime");
  c.field("bulletLeft", &GP_manager::bulletLeft, "magazine count last shown");
  c.field("hints", &GP_manager::hints, "hint texts; one is drawn for each panel");
  c.field("scopeLayer", &GP_manager::scopeLayer, "layer of the weapon model while scoped").range(0, 31);
  c.field("weaponLayer", &GP_manager::weaponLayer, "layer the weapon camera draws").range(0, 31);
  c.field("scopeLayerDelay", &GP_manager::scopeLayerDelay, "delay before the weapon leaves view when scoping")
      .unit("s");
  c.field("scopeZoom", &GP_manager::scopeZoom, "zoom slider value when the scope opens");
  c.field("weaponCameraFov", &GP_manager::weaponCameraFov,
          "weapon camera field of view, restored when the scope view closes")
      .unit("degrees");
  c.field("lowHealth", &GP_manager::lowHealth, "health below which the bar glows");
  c.field("completionDelay", &GP_manager::completionDelay, "delay from the completing kill to the panel")
      .unit("s");
  c.field("freezeDelay", &GP_manager::freezeDelay, "delay from the completing kill to time scale 0")
      .unit("s");
  c.field("gameOverDelay", &GP_manager::gameOverDelay, "delay from a time-out to game over").unit("s");
  c.field("timeoverDamage", &GP_manager::timeoverDamage, "damage a time-out deals to the player");
  c.field("redClockSeconds", &GP_manager::redClockSeconds, "the countdown clock turns red at or below this")
      .unit("s");
  c.field("rewardPerKill", &GP_manager::rewardPerKill,
          "cash per kill at mission end (kills x rewardPerKill + rewardBase)");
  c.field("rewardBase", &GP_manager::rewardBase, "cash paid at every mission end");

  // invoke() and Tween::value() further down name GameCompleted, TimeControll, GameOver,
  // UpdateArmor and armorend as strings. Renaming one of these means changing its string as well.
  c.op("KillEnemy", &GP_manager::KillEnemy);
  c.op("Health", &GP_manager::Health);
  c.op("GameOver", &GP_manager::GameOver);
  // The operation takes no point, so its name is bound to the variant that picks the camera
  // position itself.
  c.op("Timeover", &GP_manager::TimeoverAtCamera);
  c.op("CheckMissionCompleteCondition", &GP_manager::CheckMissionCompleteCondition);
  c.op("SaveTotalHeadShoot", &GP_manager::SaveTotalHeadShoot);
  c.op("saveTotalEnemiesInMission", &GP_manager::saveTotalEnemiesInMission);
  c.op("SaveTotalEnemiesKillInAllMission", &GP_manager::SaveTotalEnemiesKillInAllMission);
  c.op("SaveTotalEnemiesKillByWeapon", &GP_manager::SaveTotalEnemiesKillByWeapon);
  c.op("saveTotalTime", &GP_manager::saveTotalTime);
  c.op("ratesusandlevelcompletesave", &GP_manager::ratesusandlevelcompletesave);
  c.op("ShuangBei", &GP_manager::ShuangBei);
  c.op("RateUs", &GP_manager::RateUs);
  c.op("GameCompleted", &GP_manager::GameCompleted);
  c.op("TimeControll", &GP_manager::TimeControll);
  c.op("Pause", &GP_manager::Pause);
  c.op("Resume", &GP_manager::Resume);
  c.op("Replay", &GP_manager::Replay);
  c.op("NextMission", &GP_manager::NextMission);
  c.op("Home", &GP_manager::Home);
  c.op("setting", &GP_manager::setting);
  c.op("unsetting", &GP_manager::unsetting);
  c.op("SetTime", &GP_manager::SetTime);
  c.op("Revive", &GP_manager::Revive);
  c.op("CrossHairShow", &GP_manager::CrossHairShow);
  c.op("CrossHairHide", &GP_manager::CrossHairHide);
  c.op("CrossHairColer_red", &GP_manager::CrossHairColer_red);
  c.op("CrossHairColer_white", &GP_manager::CrossHairColer_white);
  c.op("Zoom_in1", &GP_manager::Zoom_in1);
  c.op("Zoom_out", &GP_manager::Zoom_out);
  c.op("ZoomSliderChanged", &GP_manager::ZoomSliderChanged);
  c.op("Ammo", &GP_manager::Ammo);
  c.op("usegarnade", &GP_manager::usegarnade);
  c.op("usearmor", &GP_manager::usearmor);
  c.op("StartArmor", &GP_manager::StartArmor);
  c.op("UpdateArmor", &GP_manager::UpdateArmor);
  c.op("armorend", &GP_manager::armorend);
}

// ---- start ----------------------------------------------------------------------------------

void GP_manager::awake() {
  ins = this;
}

void GP_manager::onDestroy() {
  // If another manager has already put itself into ins, that reference stays; clearing it without
  // the test would cut off the newer instance.
  if (ins.get() == this) ins.reset();
}

void GP_manager::start() {
  MissionUi::setListenerVolume(1.0f);
  timer = 0;
  // PlayerPref values are static and outlive a scene, so the previous mission's values must be
  // overwritten before updateClock() runs at the end of start(). MissionNo and TotalEnemy work the
  // other way round: they have to be set before the scene loads, as NextMission() does.
  PlayerPref::DefuseBombTime = GPMissionInfo.TotalExtraItemTime;
  PlayerPref::isExtraItemPick = GPMissionInfo.IsExtraItemPick;
  PlayerPref::ExtraTask_achivement = 0;
  PlayerPref::TotalExtraTask = GPMissionInfo.TotalExtraItemPick;
  PlayerPref::Fov = 15;
  PlayerPref::Health = 100;
  PlayerPref::KillEnemy = 0;
  PlayerPref::IsGameOver = false;
  PlayerPref::IsGamePause = false;
  PlayerPref::isMinesTextShow = false;
  PlayerPref::isGarnadeThrough = false;
  timeSaved_ = false;
  // With 0 minutes the countdown is already at zero when start() calls updateClock(), so the
  // time-out would strike before the first frame.
  if (PlayerPref::isExtraItemPick && GPMissionInfo.TotalExtraItemTime < 1)
    eng::Log::warning(
        "GP_manager: a mission with timed objectives needs TotalExtraItemTime of at least 1 minute");

  // The player's impact effects: main camera -> its camera control -> the player -> its link.
  if (eng::Camera* cam = eng::Camera::main()) {
    // Any missing link leaves WeaponEffectsComponent as it was. Timeover() tests it before use, so
    // a scene without these objects just shows no explosion.
    const eng::Component* control = cam->gameObject().getComponent("CameraControl");
    auto* player = static_cast<eng::Object*>(refField(control, "playerObj"));
    const eng::Component* fps = player ? player->getComponent("FPSPlayer") : nullptr;
    if (auto* fx = refField(fps, "WeaponEffectsComponent"))
      WeaponEffectsComponent = static_cast<eng::Component*>(fx);
  }

  // Has to run before the cash and medal labels below are filled from PlayerPref.
  Balance::loadDollerAndMedal();
  PlayerPref::is_apply_chang = is_apply_change;

  // The slider's callback holds a handle instead of a bare this pointer and tests it on each
  // change, because the slider may still send changes after this component is gone.
  eng::Ref<GP_manager> self(this);
  MissionUi::onSliderChanged(GPZoom.ZoomSlider, [self](float v) {
    if (self) self->ZoomSliderChanged(v);
  });

  setLabel(GPMain.TxtKill, "hud.kills",
           std::to_string(PlayerPref::KillEnemy) + "/" + std::to_string(PlayerPref::TotalEnemy));
  // No magazine holds -1, so the first refresh always draws the counter (the count left over from
  // the last mission, plus one, may be exactly the new weapon's full magazine).
  bulletLeft = -1;
  setLabel(GPMain.TxtCash, "hud.cash", eng::fmt::integer(PlayerPref::TotalDoller));
  setLabel(GPMain.TxtMedal, "hud.medal", eng::fmt::integer(PlayerPref::TotalMedal));
  CrossHairHide();
  ProfileStore::setInt(keys::TotalEnemyInMission(PlayerPref::MissionNo), PlayerPref::TotalEnemy);
  PlayerPref::TotalGrenade = ProfileStore::getInt(keys::TotalGarnade, 0);
  PlayerPref::TotalArmor = ProfileStore::getInt(keys::TotalArmor, 0);
  setLabel(GPMain.TxtGarnade, "hud.grenades", eng::fmt::pad2(PlayerPref::TotalGrenade));
  setLabel(GPMain.TxtArmor, "hud.armor", eng::fmt::pad2(PlayerPref::TotalArmor));

  // Comes before updateClock(), which already passes a clock value on to MissionRun.
  MissionRun::missionStarted(PlayerPref::MissionNo, PlayerPref::TotalEnemy);
  eng::RunReport::set("hud.panel", std::string("none"));
  eng::RunReport::set("hud.clock_red", false);
  updateClock();  // a countdown shows its full length before the first frame
  eng::RunReport::set("hud.clock_at_start", MissionUi::text(GPMain.TxtTime));
}

// ---- clock ----------------------------------------------------------------------------------

void GP_manager::update() {
  eng::RunReport::set("time_scale", static_cast<double>(eng::Time::timeScale()));
  // The timer stands still while either flag is set. As the countdown is derived from the timer,
  // it cannot run out during a pause or after an ending.
  if (PlayerPref::IsGameOver || PlayerPref::IsGamePause) return;
  timer += eng::Time::deltaTime();
  updateClock();
}

void GP_manager::updateClock() {
  // Without objectives the clock counts up: a timer of 125 s gives minutes 2 and seconds 5.
  if (!PlayerPref::isExtraItemPick) {
    minutes = std::floor(timer / 60.0f);
    seconds = std::fmod(timer, 60.0f);
  } else {
    // DefuseBombTime is in minutes and timer in seconds. With 2 minutes and 45 s played, tempt is
    // 120 - 45 = 75, so minutes is 1 and seconds is 15. The lower bound keeps a late frame from
    // giving a negative time.
    tempt = std::max(0.0f, PlayerPref::DefuseBombTime * 60.0f - timer);
    minutes = std::floor(tempt / 60.0f);
    seconds = std::fmod(tempt, 60.0f);
    // clockRed_ makes this a single step, so events.clock_red keeps the moment of the change
    // instead of being rewritten on each later frame.
    if (tempt <= redClockSeconds && !clockRed_) {
      clockRed_ = true;
      MissionUi::setTextColor(GPMain.TxtTime, eng::Color::red());
      eng::RunReport::set("hud.clock_red", true);
      eng::RunReport::set("events.clock_red", static_cast<double>(gameSeconds()));
    }
    // tempt stays at zero on the following frames, and timeoverDone_ stops the damage from being
    // dealt again. Revive() does not clear that flag, so a revived player is not struck a second
    // time by the same expired countdown.
    if (tempt <= 0 && !timeoverDone_) {
      eng::Camera* cam = eng::Camera::main();
      Timeover(cam ? cam->transform().position() : transform().position());
    }
  }
  publishClock();
}

void GP_manager::publishClock() {
  // The text is built from the raw seconds and not from the minutes and seconds fields, with a
  // separate rounding mode for each direction of counting.
  std::string text = PlayerPref::isExtraItemPick ? eng::fmt::minSec(tempt, eng::fmt::ClockRounding::Countdown)
                                                 : eng::fmt::minSec(timer, eng::fmt::ClockRounding::Elapsed);
  MissionUi::setText(GPMain.TxtTime, text);
  reportText("hud.clock", text);
  // MissionRun gets the elapsed time even when the player sees a countdown.
  MissionRun::setClock(timer);
}

// ---- kills and completion ---------------------------------------------------------------------

void GP_manager::KillEnemy() {
  setLabel(GPMain.TxtKill, "hud.kills",
           std::to_string(PlayerPref::KillEnemy) + "/" + std::to_string(PlayerPref::TotalEnemy));
  saveTotalEnemiesInMission();
  SaveTotalEnemiesKillInAllMission();
  SaveTotalEnemiesKillByWeapon();
  MissionRun::setKills(PlayerPref::KillEnemy);
  eng::RunReport::set("events.last_kill", static_cast<double>(gameSeconds()));
  CheckMissionCompleteCondition();
  // The area check goes to a Target component on this object if there is one, and otherwise to
  // stagedAreas. With neither, the kill is still fully counted.
  eng::Component* target = gameObject().getComponent("Target");
  if (!target) target = stagedAreas.get();
  if (target) target->callOperation("checkClearArea");
}

// Kills are tested first, then objectives. With 8 of 8 kills and 3 objectives needed, 3 done
// schedules the ending, 1 done changes nothing yet, and 0 done brings up the task reminder. Since
// the last objective may come after the last kill, this test is also offered as an operation of
// its own.
void GP_manager::CheckMissionCompleteCondition() {
  if (PlayerPref::KillEnemy < PlayerPref::TotalEnemy) return;
  if (!GPMissionInfo.IsExtraItemPick) {
    scheduleCompletion();
    return;
  }
  auto* notices = getComponent<GP_animation>();
  if (PlayerPref::ExtraTask_achivement >= GPMissionInfo.TotalExtraItemPick) {
    // Takes the notice out right away instead of leaving it up for the rest of its time while the
    // ending approaches.
    if (notices) notices->ExtraTaskCompleteHide();
    scheduleCompletion();
  }
  if (PlayerPref::ExtraTask_achivement == 0 && notices) notices->TargetTaskTextShow();
}

void GP_manager::scheduleCompletion() {
  // Only the first passing test schedules the ending: a further kill or objective inside the delay
  // would otherwise show the panel and pay the reward a second time.
  if (completionScheduled_) return;
  completionScheduled_ = true;
  // The unlock is stored now and not together with the panel, so leaving for the menu during the
  // delay does not lose it.
  ratesusandlevelcompletesave();
  invoke("GameCompleted", completionDelay);
  invoke("TimeControll", freezeDelay);
}

void GP_manager::Health(float health) {
  // The stored health drops the fraction while the shown value is rounded. A health of 49.6 is
  // stored as 49 and fills the bar to 0.49, but counts as 50 when compared with lowHealth.
  // Clamping comes before the cast, so a huge or negative value cannot overflow the int.
  float clamped = std::clamp(health, 0.0f, 100.0f);
  PlayerPref::Health = static_cast<int>(clamped);
  int shown = std::clamp(eng::fmt::roundHalfEven(health), 0, 100);
  eng::Object* simple = childNamed(GPMain.powerbar, "bar_simple");
  eng::Object* glow = childNamed(GPMain.powerbar, "bar_glow");
  bool low = shown < lowHealth;
  // The two bars take turns: exactly one is active, chosen by the same low flag that drives the
  // health animation. The fill is set on the simple bar even while it is hidden, so it is right
  // when it comes back.
  if (simple) simple->setActive(!low);
  if (glow) glow->setActive(low);
  MissionUi::setActive(GPMain.healthanimation, low);
  float fillAmount = std::clamp(PlayerPref::Health * 0.01f, 0.0f, 1.0f);
  if (simple) MissionUi::setFill(eng::Ref<eng::Object>(simple), fillAmount);
  eng::RunReport::set("hud.health_stored", PlayerPref::Health);
  eng::RunReport::set("hud.health_bar", std::string(low ? "glow" : "simple"));
  eng::RunReport::set("hud.health_shown", shown);
  eng::RunReport::set("hud.health_fill", static_cast<double>(fillAmount));
}

void GP_manager::TimeoverAtCamera() {
  eng::Camera* cam = eng::Camera::main();
  Timeover(cam ? cam->transform().position() : transform().position());
}

void GP_manager::Timeover(const eng::Vec3& point) {
  // The countdown stays at zero until the player's death stops the clock; one time-out is enough.
  timeoverDone_ = true;
  if (eng::Object* player = eng::World::instance().find("FPS Player"))
    player->sendMessage("ApplyDamage", timeoverDamage);
  // Empties the bar directly, so it reads zero even when no "FPS Player" was found to take the
  // damage.
  Health(0);
  if (WeaponEffectsComponent && playExplosion) playExplosion(*WeaponEffectsComponent, point);
  // The delay leaves time for the explosion to be seen. If the player's death has called
  // GameOver() by then, the later call finds the panel up and returns.
  invoke("GameOver", gameOverDelay);
}

// The panel itself is the record of a shown game over; the flag stands in for it when no panel is
// assigned. GameOver() and Revive() therefore have to change both.
bool GP_manager::gameOverShown() const {
  return GPGameOver.GameOver ? GPGameOver.GameOver->activeSelf() : gameOverFlag_;
}

void GP_manager::GameOver() {
  // A time-out that kills the player reports twice; a revive hides the panel and re-arms it. A
  // completed mission has already been paid and stays completed.
  if (completed_ || gameOverShown()) return;
  gameOverFlag_ = true;
  MissionUi::setListenerVolume(0);
  MissionUi::setColorCorrection(true);
  MissionUi::pauseMusic(GPGamePause.music);
  // From here on update() returns early, which stops the timer and the countdown.
  PlayerPref::IsGameOver = true;
  endMissionHud();
  MissionUi::setActive(GPGameOver.GameOver, true);
  eng::RunReport::set("hud.panel", std::string("game_over"));
  eng::RunReport::set("events.game_over", static_cast<double>(gameSeconds()));
  // Must come before missionEnded(), which is given the lastReward_ that payReward() sets.
  payReward(GPGameOver.Cash, GPGameOver.Quest, GPGameOver.Hint);
  MissionRun::missionEnded("game_over", lastReward_);
  eng::Time::setTimeScale(0);
}

void GP_manager::GameCompleted() {
  if (completed_ || gameOverShown()) return;
  // Once set, this is final: GameOver(), Revive() and a second GameCompleted() all return at their
  // first test.
  completed_ = true;
  MissionUi::setListenerVolume(0);
  MissionUi::pauseMusic(GPGamePause.music);
  PlayerPref::IsGameOver = true;
  // Adds the mission's time to the saved total. timeSaved_ keeps Home() from adding the same time
  // again when the player leaves through the completion panel.
  saveTotalTime();
  MissionUi::setActive(GPGameCompleted.Gamecompleted, true);
  endMissionHud();
  // The button is shown just when the catalogue lists a further mission, which keeps the player
  // from pressing it after the last one.
  bool next = hasNextMission();
  MissionUi::setActive(GPGameCompleted.BtnNextMission, next);
  eng::RunReport::set("hud.next_mission", next);
  eng::RunReport::set("hud.panel", std::string("completed"));
  eng::RunReport::set("events.completed", static_cast<double>(gameSeconds()));
  payReward(GPGameCompleted.TxtCash, GPGameCompleted.TxtQuest, GPGameCompleted.Hint);
  MissionRun::missionEnded("completed", lastReward_);
  eng::Time::setTimeScale(0);
}

void GP_manager::TimeControll() {
  // Has its own delay, apart from the panel's, so the freeze and the panel can be timed
  // independently through freezeDelay and completionDelay.
  eng::Time::setTimeScale(0);
  eng::RunReport::set("events.frozen", static_cast<double>(gameSeconds()));
  eng::RunReport::set("time_scale", 0.0);
}

void GP_manager::endMissionHud() {
  MissionUi::setActive(GPMain.Menu, false);
  MissionUi::setActive(GPMain.FPSMenu, false);
}

void GP_manager::payReward(const eng::Ref<eng::Object>& cashLabel, const eng::Ref<eng::Object>& questLabel,
                           const eng::Ref<eng::Object>& hintLabel) {
  // A later ending (after a revive) shows what the mission paid and pays nothing more.
  if (!rewardPaid_) {
    rewardPaid_ = true;
    // With 7 kills, a rewardPerKill of 50 and a rewardBase of 100, the reward is 7 x 50 + 100 =
    // 450. The base is paid after a game over too, even with no kills.
    lastReward_ = PlayerPref::KillEnemy * rewardPerKill + rewardBase;
    Balance::addDoller(lastReward_);
    ShuangBei();  // the HUD above the panel shows the paid balance
  }
  setLabel(cashLabel, "hud.reward", "+" + std::to_string(lastReward_));
  setLabel(questLabel, "hud.quest", eng::fmt::integer(PlayerPref::TotalQuest));
  setLabel(hintLabel, "hud.hint", randomHint());
  // Writes the profile out at the ending, so the paid cash does not depend on a later save.
  ProfileStore::flush();
}

std::string GP_manager::randomHint() const {
  // An empty list has no element to draw, so the panel gets an empty hint and the log an error
  // instead of an access outside the list.
  if (hints.empty()) {
    eng::Log::error("GP_manager: the hint list is empty");
    return {};
  }
  return hints[eng::Random::Range(0, static_cast<int>(hints.size()))];
}

// ---- statistics -------------------------------------------------------------------------------

void GP_manager::saveTotalEnemiesInMission() {
  std::string key = keys::TotalEnemiesKillInMission(PlayerPref::MissionNo);
  // Keeps the best result of a mission and not a sum. With 5 stored, a replay that reaches 3
  // changes nothing and one that reaches 6 stores 6.
  if (ProfileStore::getInt(key, 0) < PlayerPref::KillEnemy) ProfileStore::setInt(key, PlayerPref::KillEnemy);
}

void GP_manager::SaveTotalEnemiesKillInAllMission() {
  keys::addToCounter(keys::TotalEnemiesKillsInAllMissions, 1);
}

void GP_manager::SaveTotalEnemiesKillByWeapon() {
  keys::addToCounter(keys::TotalEnemiesKillsByWeapon(PlayerPref::CurrentWeaponName), 1);
}

void GP_manager::SaveTotalHeadShoot(std::string shottype) {
  // The shot type becomes part of the key, so each type has a counter of its own; "HeadShot"
  // additionally informs the ExtraItemADs component if this object has one.
  std::string key = keys::Total(shottype);
  int value = ProfileStore::getInt(key, 0);
  if (shottype == "HeadShot") {
    if (eng::Component* offers = gameObject().getComponent("ExtraItemADs"))
      offers->callOperation("headshoot_in");
  }
  // Stops at the largest int, because adding one there would be a signed overflow.
  ProfileStore::setInt(key, value == std::numeric_limits<int>::max() ? value : value + 1);
}

void GP_manager::saveTotalTime() {
  // The time is added at most once per mission start; start() clears the flag along with the
  // timer.
  if (timeSaved_) return;
  keys::addToFloatCounter(keys::TotalTimePlayed, timer);
  timeSaved_ = true;
}

void GP_manager::ratesusandlevelcompletesave() {
  int n = PlayerPref::MissionNo;
  // The stored number can only rise here. After mission 3, a stored 3 becomes 4, while a stored 9
  // stays 9, so replaying an early mission does not lock later ones.
  if (ProfileStore::getInt(keys::Total_unlock_levels, 0) <= n)
    ProfileStore::setInt(keys::Total_unlock_levels, n + 1);
}

void GP_manager::ShuangBei() {
  setLabel(GPMain.TxtCash, "hud.cash", eng::fmt::integer(PlayerPref::TotalDoller));
  setLabel(GPMain.TxtMedal, "hud.medal", eng::fmt::integer(PlayerPref::TotalMedal));
}

void GP_manager::RateUs(std::string) {
  ProfileStore::setInt(keys::IsRate, 1);
}

// ---- buttons ----------------------------------------------------------------------------------

void GP_manager::Pause() {
  MissionUi::setListenerVolume(0);
  MissionUi::pauseMusic(GPGamePause.music);
  eng::Time::setTimeScale(0);
  setLabel(GPGamePause.hint, "hud.hint", randomHint());
  // Stops the timer in update(). setting() below changes the time scale alone and leaves this flag
  // untouched.
  PlayerPref::IsGamePause = true;
  eng::Object* panel = childNamed(GPGamePause.Pause, "Panel");
  eng::Ref<eng::Object> panelRef(panel);
  eng::Object* online = childNamed(panelRef, "BOTTOM");
  eng::Object* offline = childNamed(panelRef, "BOTTOM_withoutnet");
  // Both rows are switched off before one is chosen, so a row left over from an earlier pause with
  // a different network state does not stay visible beside the new one.
  if (online) online->setActive(false);
  if (offline) offline->setActive(false);
  bool net = MissionUi::networkReachable();
  if (net && online) online->setActive(true);
  if (!net && offline) offline->setActive(true);
  eng::RunReport::set("hud.pause_row", std::string(net ? "BOTTOM" : "BOTTOM_withoutnet"));
  eng::RunReport::set("hud.panel", std::string("pause"));
  ProfileStore::flush();
}

void GP_manager::Resume() {
  MissionUi::setListenerVolume(1.0f);
  // A profile without a stored music setting counts as music on.
  if (ProfileStore::getInt(keys::music, 1) == 1)
    MissionUi::playMusicFromStart(GPGamePause.music);
  else
    MissionUi::unpauseMusic(GPGamePause.music);
  eng::Time::setTimeScale(1);
  PlayerPref::IsGamePause = false;
  eng::RunReport::set("hud.panel", std::string("none"));
}

void GP_manager::Replay() {
  PlayerPref::IsReplayGame = true;
  // Pause() and both endings leave the time scale at 0 and start() does not set it, so it must be
  // restored before the scene is loaded or the new mission would begin frozen.
  eng::Time::setTimeScale(1);
  // Replay(), NextMission() and Home() all make this call before loadScene(), and a new way out of
  // the scene should do the same.
  MissionRun::sceneLeaving();
  eng::World::instance().loadScene(eng::World::instance().activeSceneName());
}

AllMissionInfo* GP_manager::findCatalogue() const {
  eng::Object* o = eng::World::instance().find("AllMissionInfo");
  return o ? o->getComponent<AllMissionInfo>() : nullptr;
}

bool GP_manager::hasNextMission() const {
  const AllMissionInfo* cat = info ? info.get() : findCatalogue();
  if (!cat) return true;  // no catalogue in this scene: nothing says this was the last mission
  // Missions are numbered from 1 and list entries from 0, so entry MissionNo is the following
  // mission. With 20 names, mission 19 has a successor (19 < 20) and mission 20 has none. The test
  // reads the name list alone, so the catalogue's lists need equal lengths for the button to agree
  // with NextMission().
  return PlayerPref::MissionNo >= 0 && static_cast<size_t>(PlayerPref::MissionNo) < cat->MissionName.size();
}

void GP_manager::NextMission() {
  int n = PlayerPref::MissionNo;
  if (ProfileStore::getInt(keys::Total_unlock_levels, 0) < n + 1)
    ProfileStore::setInt(keys::Total_unlock_levels, n + 1);
  PlayerPref::IsComeFromMenu = true;
  info = findCatalogue();
  if (info) {
    const AllMissionInfo& cat = *info;
    // The old mission number is the index of the next entry: leaving mission 3 reads entry 3, the
    // fourth. The lower bound at 0 keeps a negative number from turning into a huge unsigned
    // index.
    size_t i = static_cast<size_t>(std::max(n, 0));
    // All three lists are tested before any value is copied, so a short list cannot leave the task
    // of one mission beside the kill target of another.
    if (i >= cat.MissionTask.size() || i >= cat.MissionName.size() || i >= cat.TotalKillInMission.size()) {
      // After the last mission there is nothing to start; the button is hidden then.
      eng::Log::warning("GP_manager.NextMission: the mission catalogue has no mission " +
                        std::to_string(n + 1));
      return;
    }
    PlayerPref::MissionTask = cat.MissionTask[i];
    PlayerPref::MissionName = cat.MissionName[i];
    PlayerPref::TotalEnemy = cat.TotalKillInMission[i];
  } else {
    eng::Log::warning(
        "GP_manager.NextMission: no \"AllMissionInfo\" in the scene; task and target stay as they are");
  }
  // Raised after the catalogue has been read, since the index above relies on the old number. The
  // new scene's start() then uses it for its store keys.
  PlayerPref::LevelNo = PlayerPref::MissionNo = n + 1;
  eng::Time::setTimeScale(1);
  MissionRun::sceneLeaving();
  eng::World::instance().loadScene(kMissionScene);
  PlayerPref::IsComeFromMenu = true;
  PlayerPref::IsReplayGame = false;
}

void GP_manager::Home() {
  eng::Time::setTimeScale(1);
  // Counts the time of a mission left early or after a game over; after a completed one it adds
  // nothing, because the time is already saved.
  saveTotalTime();
  MissionRun::sceneLeaving();
  eng::World::instance().loadScene(kMenuScene);
}

void GP_manager::setting() {
  eng::Time::setTimeScale(0);
}
void GP_manager::unsetting() {
  eng::Time::setTimeScale(1);
}

void GP_manager::Revive() {
  // Works just while a game over is shown. The steps below undo those of GameOver(), so whatever
  // is added to that ending needs its counterpart here. rewardPaid_ stays set, which is why a
  // second ending pays nothing more.
  if (completed_ || !gameOverShown()) return;
  gameOverFlag_ = false;
  PlayerPref::IsGameOver = false;
  MissionUi::setActive(GPGameOver.GameOver, false);
  MissionUi::setActive(GPMain.Menu, true);
  MissionUi::setActive(GPMain.FPSMenu, true);
  MissionUi::setListenerVolume(1.0f);
  MissionUi::setColorCorrection(false);
  if (ProfileStore::getInt(keys::music, 1) == 1) MissionUi::unpauseMusic(GPGamePause.music);
  ShuangBei();  // the balances the ending paid
  eng::Time::setTimeScale(1);
  eng::RunReport::set("hud.panel", std::string("none"));
  eng::RunReport::set("events.revived", static_cast<double>(gameSeconds()));
  MissionRun::missionResumed();
}

void GP_manager::SetTime() {
  eng::Time::setTimeScale(1);
  MissionUi::setActive(obj, false);
}

// ---- crosshair and scope ---------------------------------------------------------------------

void GP_manager::CrossHairShow() {
  MissionUi::setActive(GPMain.crossHair1, true);
  eng::RunReport::set("hud.crosshair", true);
}
void GP_manager::CrossHairHide() {
  MissionUi::setActive(GPMain.crossHair1, false);
  eng::RunReport::set("hud.crosshair", false);
}
void GP_manager::CrossHairColer_red() {
  MissionUi::setImageColor(GPMain.crossHair1, eng::Color::red());
}
void GP_manager::CrossHairColer_white() {
  MissionUi::setImageColor(GPMain.crossHair1, eng::Color::white());
}

eng::Routine GP_manager::layerSwitch(int layer, float delay) {
  co_await eng::WaitForSeconds{delay};
  // The gun is looked up after the wait and not before it, so a weapon changed during the delay is
  // the one that gets the new layer.
  eng::Object* gun = PlayerPref::CurrentGun.get();
  CrossHairHide();
  if (gun) gun->setLayerRecursive(layer);
  // The layer also tells the direction: scopeLayer means the scope is opening and its image may
  // appear now. scopeLayer and weaponLayer therefore have to differ, or closing the scope would
  // show the image again.
  if (layer == scopeLayer) MissionUi::setActive(GPZoom.Zoomimage, true);
}

void GP_manager::Zoom_in1() {
  for (auto* o : {&GPZoom.MainMenu, &GPZoom.Jump, &GPZoom.garnade, &GPZoom.Gun, &GPZoom.MoveInput})
    MissionUi::setActive(*o, false);
  startRoutine(layerSwitch(scopeLayer, scopeLayerDelay));
  MissionUi::setSliderValue(GPZoom.ZoomSlider, scopeZoom);
  // Reads the value back from the slider, so the field of view matches what the slider really
  // holds; scopeZoom is used when there is no slider. The cast drops any fraction.
  PlayerPref::Fov =
      static_cast<int>(GPZoom.ZoomSlider ? MissionUi::sliderValue(GPZoom.ZoomSlider) : scopeZoom);
  MissionUi::setImageEnabled(GPMain.crossHair1, false);
  MissionUi::setImageEnabled(GPMain.crossCentre, false);
  CrossHairHide();
  PlayerPref::IsZoom = true;
  eng::RunReport::set("hud.scoped", true);
}

void GP_manager::Zoom_out() {
  PlayerPref::IsZoom = false;
  MissionUi::setActive(GPZoom.Zoomimage, false);
  for (auto* o : {&GPZoom.MainMenu, &GPZoom.Jump, &GPZoom.garnade, &GPZoom.Gun, &GPZoom.MoveInput})
    MissionUi::setActive(*o, true);
  startRoutine(layerSwitch(weaponLayer, 0));
  if (GPZoom.WeaponCamera) GPZoom.WeaponCamera->fieldOfView = weaponCameraFov;
  // The image switch and the object's active state are separate. This allows the crosshair to be
  // drawn again, but CrossHairHide() below keeps its object inactive until CrossHairShow() is
  // called.
  MissionUi::setImageEnabled(GPMain.crossHair1, true);
  MissionUi::setImageEnabled(GPMain.crossCentre, true);
  CrossHairHide();
  eng::RunReport::set("hud.scoped", false);
}

void GP_manager::ZoomSliderChanged(float value) {
  PlayerPref::Fov = static_cast<int>(value);
  PlayerPref::IsGameOver = false;
  PlayerPref::IsGamePause = false;
}

// ---- ammunition, grenades, armour --------------------------------------------------------------

void GP_manager::Ammo() {
  // Suits frequent calls, as it redraws just when the magazine count differs from the one last
  // drawn. With 12 left and PlayerPref::Ammo at 90 the label reads "12/90".
  if (bulletLeft == PlayerPref::BulletLeft) return;
  bulletLeft = PlayerPref::BulletLeft;
  setLabel(GPMain.TxtAmmo, "hud.ammo",
           std::to_string(PlayerPref::BulletLeft) + "/" + std::to_string(PlayerPref::Ammo));
}

void GP_manager::usegarnade() {
  // Counts down from the stored number and not from the PlayerPref copy, then brings both to the
  // same value. A stored 3 becomes 2, and 0 stays 0.
  PlayerPref::TotalGrenade = std::max(0, ProfileStore::getInt(keys::TotalGarnade, 0) - 1);
  ProfileStore::setInt(keys::TotalGarnade, PlayerPref::TotalGrenade);
  setLabel(GPMain.TxtGarnade, "hud.grenades", eng::fmt::integer(PlayerPref::TotalGrenade));
}

void GP_manager::usearmor() {
  PlayerPref::TotalArmor = ProfileStore::getInt(keys::TotalArmor, 0);
  // One armour at a time: while IsPickArmor is set, or with none left in the store, the call
  // spends nothing.
  if (PlayerPref::IsPickArmor || PlayerPref::TotalArmor < 1) return;
  eng::Tween::stop(armorTween_);  // an earlier armour, cut short by a blast, ends no new one
  PlayerPref::TotalArmor = std::max(0, PlayerPref::TotalArmor - 1);
  ProfileStore::setInt(keys::TotalArmor, PlayerPref::TotalArmor);
  setLabel(GPMain.TxtArmor, "hud.armor", eng::fmt::pad2(PlayerPref::TotalArmor));
  // Shows a full indicator, but no time runs yet; the countdown begins when StartArmor() is
  // called.
  UpdateArmor(1);
  PlayerPref::IsPickArmor = true;
  MissionUi::setActive(GPMain.GlowArmor, true);
  eng::RunReport::set("hud.armor_glow", true);
}

void GP_manager::StartArmor() {
  armortime = 1.0f;
  // The protection runs down on game time, the indicator with it; a higher armour level lasts
  // longer. Without a duration it lasts until armorend() is called.
  if (armorSeconds.empty()) return;
  // Level 1 uses the first entry, and a level beyond the list uses the last one. With the
  // durations 10, 15 and 20, level 2 gives 15 s and level 4 gives 20 s. The clamp to at least 1
  // keeps the index from falling below zero.
  const int level = std::clamp(ProfileStore::getInt(keys::upgradearmor, 1), 1, 4);
  const float seconds = armorSeconds[std::min<size_t>(level, armorSeconds.size()) - 1];
  eng::RunReport::set("hud.armor_seconds", static_cast<double>(seconds));
  if (seconds <= 0) return;
  // A second start replaces the running countdown; left alone, the older one would still call
  // armorend() and end the protection early.
  eng::Tween::stop(armorTween_);
  // Runs from 1 to 0 over the duration, passing each value to UpdateArmor() and calling armorend()
  // when done.
  armorTween_ = eng::Tween::value(gameObject(), 1.0f, 0.0f, seconds, eng::Ease::Linear, "UpdateArmor", "armorend");
}

void GP_manager::UpdateArmor(float newvalue) {
  float f = std::clamp(newvalue, 0.0f, 1.0f);
  MissionUi::setFill(GPMain.ImgArmor, f);
  eng::RunReport::set("hud.armor_fill", static_cast<double>(f));
}

// Ends the protection, whether the countdown or another caller asks for it. A countdown still
// running is not stopped here; usearmor() and StartArmor() do that before a new one can begin.
void GP_manager::armorend() {
  PlayerPref::IsPickArmor = false;
  PlayerPref::IsStartArmor = false;
  MissionUi::setActive(GPMain.GlowArmor, false);
  eng::RunReport::set("hud.armor_glow", false);
  PlayerPref::IsPickArmor = false;
  PlayerPref::IsStartArmor = false;
  // TotalArmor was already lowered when this armour was put on, so the offer appears exactly when
  // no spare is left.
  bool offer = PlayerPref::TotalArmor < 1;
  MissionUi::setActive(GPMain.ArmorAds, offer);
  eng::RunReport::set("hud.armor_offer", offer);
}
