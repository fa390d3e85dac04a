/*
 * Runs the mission's offers: opening a window stops game time, and the offer is then paid with
 * cash or by a watched video. Both ways lead to the same effects, healing the player or adding
 * rounds to the weapon in hand, and to a notice that slides in and is hidden later by a delayed
 * call. start has to run first, as it finds the player and the weapon inventory these paths read.
 * Cash, health and the index of the chosen gun are shared through PlayerPref.
 */
#include "host/ExtraItemADs.h"

#include "mission/GP_manager.h"
#include "mission/MissionUi.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/store/ProfileStore.h"
#include "platform/tween/Tween.h"
#include "player/CameraControl.h"
#include "player/FPSPlayer.h"
#include "player/PlayerWeapons.h"
#include "player/WeaponBehavior.h"
#include "profile/PlayerPref.h"
#include "profile/ProfileKeys.h"

TORVANE_REGISTER_COMPONENT(ExtraItemADs)

namespace {
// Health at or above this refuses a first aid, whether bought or earned by a video.
constexpr int kFullHealth = 100;

void reportWindow(const char* window) {
  eng::RunReport::set("offers.window", std::string(window));
}

// A closed window gives time back, unless the pause panel or a mission end holds it still.
void letTimeRun() {
  if (!PlayerPref::IsGamePause && !PlayerPref::IsGameOver) eng::Time::setTimeScale(1);
}
}  // namespace

void ExtraItemADs::describe(eng::ClassBuilder<ExtraItemADs>& c) {
  c.field("m_Canvas", &ExtraItemADs::m_Canvas, "the offers' canvas");
  c.field("health", &ExtraItemADs::health, "offer panel (first-aid and ammunition windows)");
  c.field("Lackofcash", &ExtraItemADs::Lackofcash, "not-enough-cash panel");
  c.field("Cash", &ExtraItemADs::Cash, "cash counter panel");
  c.field("armorEquiped", &ExtraItemADs::armorEquiped, "notice: armour on");
  c.field("AmmoEquiped", &ExtraItemADs::AmmoEquiped, "notice: ammunition picked");
  c.field("healthEquiped", &ExtraItemADs::healthEquiped, "notice: first aid taken");
  c.field("healthFull", &ExtraItemADs::healthFull, "notice: health is full");
  c.field("HeadShoot", &ExtraItemADs::HeadShoot, "notice: headshot");
  c.field("MagazineFull", &ExtraItemADs::MagazineFull, "notice: reserve is full");
  c.field("FreeGrenade", &ExtraItemADs::FreeGrenade, "notice: a free grenade");
  c.field("TextMinesNearby", &ExtraItemADs::TextMinesNearby, "notice: mines nearby");
  c.field("TextExtraWarning", &ExtraItemADs::TextExtraWarning, "notice: a warning of the mission");
  c.field("EnjoyingWindow", &ExtraItemADs::EnjoyingWindow, "rating window: enjoying the game?");
  c.field("RateusWindow", &ExtraItemADs::RateusWindow, "rating window: rate us");
  c.field("bullets", &ExtraItemADs::bullets, "panel of the scene, not driven by code");
  c.field("FreeArmor", &ExtraItemADs::FreeArmor, "panel of the scene, not driven by code");
  c.field("TxtCash", &ExtraItemADs::TxtCash, "cash counter label");
  c.field("TxtAmo", &ExtraItemADs::TxtAmo, "ammunition counter of the offer window");
  c.field("healthObj", &ExtraItemADs::healthObj, "first-aid offer window");
  c.field("bulletObj", &ExtraItemADs::bulletObj, "ammunition offer window");
  c.field("LackoffCash_Health", &ExtraItemADs::LackoffCash_Health, "not-enough-cash message for first aid");
  c.field("LackoffCash_Bullet", &ExtraItemADs::LackoffCash_Bullet, "not-enough-cash message for ammunition");
  c.field("counting", &ExtraItemADs::counting, "count-down tick");
  c.field("AudioHeadShoot", &ExtraItemADs::AudioHeadShoot, "headshot sound");
  c.field("AudioSwipe", &ExtraItemADs::AudioSwipe, "notice sound");
  c.field("player", &ExtraItemADs::player, "the player");
  c.field("firstAidPrice", &ExtraItemADs::firstAidPrice, "cash a first aid costs").range(0, 1000000);
  c.field("firstAidHealth", &ExtraItemADs::firstAidHealth, "health a first aid restores")
      .unit("hit points")
      .range(0, 100);
  c.field("ammoPrice", &ExtraItemADs::ammoPrice, "cash an ammunition offer costs").range(0, 1000000);
  c.field("ammoRounds", &ExtraItemADs::ammoRounds, "rounds an ammunition offer adds to the reserve").range(0, 1000);
  c.field("countDownSeconds", &ExtraItemADs::countDownSeconds, "length of the cash label's count-down")
      .unit("s");
  c.field("noticeSeconds", &ExtraItemADs::noticeSeconds, "a notice stays this long").unit("s");
  c.field("headshotNoticeSeconds", &ExtraItemADs::headshotNoticeSeconds,
          "the headshot notice stays this long")
      .unit("s");

  // The names of the _out methods, shopCashAnaimation and stopsound are also written as strings in
  // the notice methods and in payCash, so renaming one means changing it there too.
  c.op("healthAnimate_in", &ExtraItemADs::healthAnimate_in);
  c.op("healthAnimate_out", &ExtraItemADs::healthAnimate_out);
  c.op("BulletAnimate_in", &ExtraItemADs::BulletAnimate_in);
  c.op("bulletAnimate_out", &ExtraItemADs::bulletAnimate_out);
  c.op("useButon_health", &ExtraItemADs::useButon_health);
  c.op("useButon_Bullet", &ExtraItemADs::useButon_Bullet);
  c.op("HealthAdsByVedioAds", &ExtraItemADs::HealthAdsByVedioAds);
  c.op("BulletAdsByVedioAds", &ExtraItemADs::BulletAdsByVedioAds);
  c.op("Lackofcashw", &ExtraItemADs::Lackofcashw);
  c.op("lackofcash_out", &ExtraItemADs::lackofcash_out);
  c.op("Resetmagzine", &ExtraItemADs::Resetmagzine);
  c.op("shopCashAnaimation", &ExtraItemADs::shopCashAnaimation);
  c.op("stopsound", &ExtraItemADs::stopsound);
  c.op("armorPick_in", &ExtraItemADs::armorPick_in);
  c.op("armorPick_out", &ExtraItemADs::armorPick_out);
  c.op("ammoPick_in", &ExtraItemADs::ammoPick_in);
  c.op("ammoPick_out", &ExtraItemADs::ammoPick_out);
  c.op("healthPick_in", &ExtraItemADs::healthPick_in);
  c.op("healthPick_out", &ExtraItemADs::healthPick_out);
  c.op("healthfull_in", &ExtraItemADs::healthfull_in);
  c.op("healthFull_out", &ExtraItemADs::healthFull_out);
  c.op("headshoot_in", &ExtraItemADs::headshoot_in);
  c.op("headshoot_out", &ExtraItemADs::headshoot_out);
  c.op("MagazineFull_in", &ExtraItemADs::MagazineFull_in);
  c.op("MagazineFull_out", &ExtraItemADs::MagazineFull_out);
  c.op("FreeGrenade_in", &ExtraItemADs::FreeGrenade_in);
  c.op("FreeGrenade_out", &ExtraItemADs::FreeGrenade_out);
  c.op("MinesNearby_in", &ExtraItemADs::MinesNearby_in);
  c.op("Minesnearby_out", &ExtraItemADs::Minesnearby_out);
  c.op("ExtraTextShow_in", &ExtraItemADs::ExtraTextShow_in);
  c.op("ExtraTextShow_out", &ExtraItemADs::ExtraTextShow_out);
  c.op("EnjoyingWindwoAnimate_in", &ExtraItemADs::EnjoyingWindwoAnimate_in);
  c.op("EnjoyingWindwoAnimate_out", &ExtraItemADs::EnjoyingWindwoAnimate_out);
  c.op("RateusAnimate_in", &ExtraItemADs::RateusAnimate_in);
  c.op("RateusAnimate_out", &ExtraItemADs::RateusAnimate_out);
}

// ---- start ----------------------------------------------------------------------------------

void ExtraItemADs::awake() {
  // A disabled component leaves this shared setting untouched.
  if (enabled()) eng::UIAnimation::setAutoAnimation(false);
}

void ExtraItemADs::start() {
  MissionUi::setActive(healthObj, false);
  // The mission starts at normal speed whatever time scale was in force before.
  eng::Time::setTimeScale(1);
  reportWindow("none");
  if (eng::Canvas* canvas = m_Canvas.get()) eng::UIAnimation::enableRaycaster(*canvas, true);
  // Read from the store, with 0 for a profile that has no cash entry yet.
  MissionUi::setText(TxtCash, std::to_string(eng::ProfileStore::getInt(keys::TotalDoller, 0)));
  slide(Cash, true, false);
  // The inventory is reached in steps: main camera, its CameraControl, the weapon holder, then
  // PlayerWeapons below it. If a step fails the reference stays empty, and weaponForAmmo then
  // returns null.
  if (eng::Camera* cam = eng::Camera::main())
    if (auto* control = cam->gameObject().getComponent<CameraControl>()) weaponObj = control->weaponObj;
  if (eng::Object* holder = weaponObj.get()) PlayerWeaponsComponent = holder->getComponentInChildren<PlayerWeapons>(true);
  // A player linked in the scene is kept; the search by name only fills an empty link.
  if (!player)
    if (eng::Object* p = eng::World::instance().find("FPS Player")) player = p->getComponent<FPSPlayer>();
}

void ExtraItemADs::slide(const eng::Ref<eng::PanelAnimator>& panel, bool in, bool withChildren) {
  eng::PanelAnimator* a = panel.get();
  // An unset panel is skipped, so a scene may leave out notices or windows it does not use.
  if (!a) return;
  if (in) a->moveIn(withChildren);
  else a->moveOut(withChildren);
}

bool ExtraItemADs::playerDead() const {
  const FPSPlayer* p = player.get();
  // Without a player component the shared health value decides, and anything below 1 counts as
  // dead.
  return p ? p->isDead() : PlayerPref::Health < 1;
}

// ---- offer windows --------------------------------------------------------------------------

void ExtraItemADs::openWindow(bool firstAid) {
  // Both offers share the panel health, and exactly one of the two objects inside is active. They
  // are switched before the slide, so the right one comes into view.
  MissionUi::setActive(healthObj, firstAid);
  MissionUi::setActive(bulletObj, !firstAid);
  slide(health, true, true);
  // Time stands still from the moment the window opens.
  eng::Time::setTimeScale(0);
  reportWindow(firstAid ? "first_aid" : "ammo");
}

void ExtraItemADs::closeWindow() {
  slide(health, false, true);
  // Goes through letTimeRun instead of setting the scale directly, so closing an offer does not
  // restart a paused or finished mission.
  letTimeRun();
  reportWindow("none");
}

void ExtraItemADs::healthAnimate_in() { openWindow(true); }
void ExtraItemADs::healthAnimate_out() { closeWindow(); }

void ExtraItemADs::BulletAnimate_in() {
  // The window opens first; redrawAmmo then fills its counter for the weapon.
  openWindow(false);
  redrawAmmo();
}
void ExtraItemADs::bulletAnimate_out() { closeWindow(); }

void ExtraItemADs::showLackOfCash(bool forFirstAid) {
  // The first-aid and ammunition messages share one panel, so the fitting one is chosen before
  // Lackofcashw slides it in.
  MissionUi::setActive(LackoffCash_Health, forFirstAid);
  MissionUi::setActive(LackoffCash_Bullet, !forFirstAid);
  Lackofcashw();
}

void ExtraItemADs::Lackofcashw() {
  // Time stops at once (not a second later on game time, which would freeze the game after a
  // quick close).
  slide(health, false, true);
  slide(Lackofcash, true, true);
  eng::Time::setTimeScale(0);
  reportWindow("lack_of_cash");
}

void ExtraItemADs::lackofcash_out() {
  // Like closeWindow, this leaves time stopped while the game is paused or over.
  letTimeRun();
  slide(Lackofcash, false, true);
  reportWindow("none");
}

// Takes the price without checking the balance; callers have to make sure there is enough cash
// first.
void ExtraItemADs::payCash(int price) {
  if (counting) counting->play();
  // Kept before the deduction because the count-down needs both ends. With 250 in cash and a price
  // of 100 the label runs from 250 to 150 over countDownSeconds, calling shopCashAnaimation on the
  // way and stopsound at the end.
  int before = PlayerPref::TotalDoller;
  eng::Tween::value(gameObject(), static_cast<float>(before), static_cast<float>(before - price), countDownSeconds,
               eng::Ease::Linear, "shopCashAnaimation", "stopsound");
  // The whole price is taken at once; only the label counts down, so the balance does not depend
  // on the tween finishing.
  Balance::addDoller(-price);
  if (GP_manager* gp = GP_manager::ins.get()) gp->ShuangBei();  // the HUD shows the new balance now
}

void ExtraItemADs::useButon_health() {
  // Takes the stored balance as the current one, so the price check and the start of the
  // count-down in payCash use the same number.
  PlayerPref::TotalDoller = eng::ProfileStore::getInt(keys::TotalDoller, 0);
  if (playerDead()) {
    eng::Log::info("ExtraItemADs: no first aid for a dead player");
    return;
  }
  // Checked before the cash, so a player at full health is told so and pays nothing, even with too
  // little cash for the offer.
  if (PlayerPref::Health >= kFullHealth) {
    healthfull_in();
    return;
  }
  // Exactly the price is enough: at 100, a balance of 100 buys and 99 opens the not-enough-cash
  // panel.
  if (PlayerPref::TotalDoller < firstAidPrice) {
    showLackOfCash(true);
    return;
  }
  payCash(firstAidPrice);
  healthPick_in();
  if (FPSPlayer* p = player.get()) p->HealPlayer(firstAidHealth);
}

WeaponBehavior* ExtraItemADs::weaponForAmmo() {
  PlayerWeapons* inventory = PlayerWeaponsComponent.get();
  // A missing inventory gives the same null as a weapon that takes no rounds, so callers need only
  // one test.
  WeaponBehavior* w = inventory ? inventory->weaponAt(PlayerPref::CurrentGunIndex) : nullptr;
  // A knife, bare hands or the grenade take no rounds.
  if (!w || w->unarmed || w->melee.meleeSwingDelay > 0 || w->IsGarnade) return nullptr;
  // Remembered for redrawAmmo. When null is returned above, the weapon remembered earlier stays in
  // place.
  WeaponBehaviorComponent = w;
  return w;
}

void ExtraItemADs::useButon_Bullet() {
  PlayerPref::TotalDoller = eng::ProfileStore::getInt(keys::TotalDoller, 0);
  // Cash is checked before the weapon, so a player short of cash sees that panel even with a knife
  // in hand.
  if (PlayerPref::TotalDoller < ammoPrice) {
    showLackOfCash(false);
    return;
  }
  WeaponBehavior* w = weaponForAmmo();
  // Leaves before payCash, so a weapon without ammunition costs nothing.
  if (!w) {
    eng::Log::info("ExtraItemADs: the weapon in hand takes no ammunition; nothing bought");
    ExtraTextShow_in();
    return;
  }
  // The price is taken only in the branch that adds the full ammoRounds.
  if (w->ammo + ammoRounds > w->maxAmmo) {
    w->ammo = w->maxAmmo;
    MagazineFull_in();
  } else {
    w->ammo += ammoRounds;
    payCash(ammoPrice);
    ammoPick_in();
  }
  // Runs after either branch, so the counter shows the reserve as it now stands.
  redrawAmmo();
}

void ExtraItemADs::HealthAdsByVedioAds() {
  // The video is already used up here. At full health it heals nothing, but both panels still
  // close and time may run again.
  if (PlayerPref::Health >= kFullHealth) {
    slide(Lackofcash, false, true);
    closeWindow();
    healthfull_in();
    return;
  }
  healthPick_in();
  if (FPSPlayer* p = player.get()) p->HealPlayer(firstAidHealth);
  // Either panel may be the one on screen, so both are slid out.
  slide(Lackofcash, false, true);
  closeWindow();
  // Switches the first-aid window off at once, besides sliding its panel out.
  MissionUi::setActive(healthObj, false);
}

void ExtraItemADs::BulletAdsByVedioAds() {
  WeaponBehavior* w = weaponForAmmo();
  // The panels close before the weapon is tested, so the early return below cannot leave an offer
  // open with time stopped.
  slide(Lackofcash, false, true);
  closeWindow();
  if (!w) {
    eng::Log::info("ExtraItemADs: the weapon in hand takes no ammunition; the video's rounds are lost");
    return;
  }
  // With ammoRounds at 6 and a maxAmmo of 90, a reserve of 84 gets all 6 and ends at 90, while 85
  // would reach 91 and is set to 90 with the reserve-full notice.
  if (w->ammo + ammoRounds > w->maxAmmo) {
    w->ammo = w->maxAmmo;
    MagazineFull_in();
  } else {
    w->ammo += ammoRounds;
    ammoPick_in();
  }
  redrawAmmo();
}

void ExtraItemADs::redrawAmmo() {
  WeaponBehavior* w = WeaponBehaviorComponent.get();
  // Looks up the weapon in hand only when none is remembered yet; with neither, the label keeps
  // its old text.
  if (!w) w = weaponForAmmo();
  if (!w) return;
  // The loaded rounds come first, then the reserve: 5 loaded and 24 in reserve read "5/24".
  std::string text = std::to_string(w->bulletsLeft) + "/" + std::to_string(w->ammo);
  MissionUi::setText(TxtAmo, text);
  eng::RunReport::set("offers.ammo", text);
  if (GP_manager* gp = GP_manager::ins.get()) gp->bulletLeft = -1;  // the HUD redraws on its next report
}

void ExtraItemADs::Resetmagzine() {
  redrawAmmo();
  MagazineFull_in();
}

void ExtraItemADs::shopCashAnaimation(float v) {
  // Called by the tween with fractional values and cut to whole cash: 187.6 shows as 187. The last
  // value is a whole number, so the label ends on the exact balance.
  MissionUi::setText(TxtCash, std::to_string(static_cast<int>(v)));
  slide(Cash, true, false);
}

void ExtraItemADs::stopsound() {
  // Named in payCash as the call that ends the count-down, so the tick stops with the label.
  if (counting) counting->stop();
}

// ---- notices --------------------------------------------------------------------------------

void ExtraItemADs::notice(const eng::Ref<eng::PanelAnimator>& panel, const eng::Ref<eng::AudioSource>& sound,
                          const char* hideOp, float seconds) {
  // The sound is optional and follows the player's sound setting; the panel slides in either way.
  if (sound && PlayerPref::IsSoundOn) sound->play();
  slide(panel, true, false);
  // The panel is hidden by calling the method named hideOp after the given seconds. The name is
  // plain text that the compiler does not check, so a misspelt one would go unnoticed until the
  // notice is shown.
  invoke(hideOp, seconds);
  eng::RunReport::set("offers.notice", std::string(hideOp));
}

// Each _in method below passes the name of its own _out method. Some pairs differ in case, such as
// healthfull_in with healthFull_out and MinesNearby_in with Minesnearby_out, so copy the name
// exactly.
void ExtraItemADs::armorPick_in() { notice(armorEquiped, AudioSwipe, "armorPick_out", noticeSeconds); }
void ExtraItemADs::armorPick_out() { slide(armorEquiped, false, false); }
void ExtraItemADs::ammoPick_in() { notice(AmmoEquiped, AudioSwipe, "ammoPick_out", noticeSeconds); }
void ExtraItemADs::ammoPick_out() { slide(AmmoEquiped, false, false); }
void ExtraItemADs::healthPick_in() { notice(healthEquiped, AudioSwipe, "healthPick_out", noticeSeconds); }
void ExtraItemADs::healthPick_out() { slide(healthEquiped, false, false); }
void ExtraItemADs::healthfull_in() { notice(healthFull, AudioSwipe, "healthFull_out", noticeSeconds); }
void ExtraItemADs::healthFull_out() { slide(healthFull, false, false); }
// The one notice with its own sound and its own duration, 2 seconds by default against 3 for the
// others.
void ExtraItemADs::headshoot_in() { notice(HeadShoot, AudioHeadShoot, "headshoot_out", headshotNoticeSeconds); }
void ExtraItemADs::headshoot_out() { slide(HeadShoot, false, false); }
void ExtraItemADs::MagazineFull_in() { notice(MagazineFull, AudioSwipe, "MagazineFull_out", noticeSeconds); }
void ExtraItemADs::MagazineFull_out() { slide(MagazineFull, false, false); }
void ExtraItemADs::FreeGrenade_in() { notice(FreeGrenade, AudioSwipe, "FreeGrenade_out", noticeSeconds); }
void ExtraItemADs::FreeGrenade_out() { slide(FreeGrenade, false, false); }
void ExtraItemADs::MinesNearby_in() { notice(TextMinesNearby, AudioSwipe, "Minesnearby_out", noticeSeconds); }
void ExtraItemADs::Minesnearby_out() { slide(TextMinesNearby, false, false); }
// Also shown by useButon_Bullet when the weapon in hand takes no ammunition.
void ExtraItemADs::ExtraTextShow_in() { notice(TextExtraWarning, AudioSwipe, "ExtraTextShow_out", noticeSeconds); }
void ExtraItemADs::ExtraTextShow_out() { slide(TextExtraWarning, false, false); }

// ---- rating ---------------------------------------------------------------------------------

void ExtraItemADs::EnjoyingWindwoAnimate_in() { slide(EnjoyingWindow, true, true); }
void ExtraItemADs::EnjoyingWindwoAnimate_out() { slide(EnjoyingWindow, false, true); }
// Like the window before it, this one moves together with its children and does not touch the time
// scale, unlike the offer windows. It has no delayed hide either, so it stays until
// RateusAnimate_out is called.
void ExtraItemADs::RateusAnimate_in() { slide(RateusWindow, true, true); }
void ExtraItemADs::RateusAnimate_out() { slide(RateusWindow, false, true); }
