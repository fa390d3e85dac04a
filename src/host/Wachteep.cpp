/*
 * Passes button presses on to the host bridge and decides when the revive window opens. The video
 * operations differ only in the number they hand to `request`, which leaves it in the bridge's
 * static and then asks for the video. Separately, `update` polls the mission's manager each frame
 * and opens the window when a game over begins, while `SetOff` closes it and restores the time
 * scale. The bridge is looked up at each call, because a scene may run without one.
 */
#include "host/Wachteep.h"

#include "host/Android_Kiln_Ads.h"
#include "mission/GP_manager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"

TORVANE_REGISTER_COMPONENT(Wachteep)

void Wachteep::describe(eng::ClassBuilder<Wachteep>& c) {
  c.field("ObjGameOver", &Wachteep::ObjGameOver, "game-over revive offer window");
  c.op("Wactchree", &Wachteep::Wactchree);
  c.op("Wactchree1", &Wachteep::Wactchree1);
  c.op("Wactchree2", &Wachteep::Wactchree2);
  c.op("Wactchree3", &Wachteep::Wactchree3);
  c.op("Wactchree4", &Wachteep::Wactchree4);
  c.op("Wactchree5", &Wachteep::Wactchree5);
  c.op("Wactchree6", &Wachteep::Wactchree6);
  c.op("Wactchree7", &Wachteep::Wactchree7);
  c.op("Wactchree8", &Wachteep::Wactchree8);
  c.op("SetOff", &Wachteep::SetOff);
  c.op("Quit", &Wachteep::Quit);
  c.op("HuTui", &Wachteep::HuTui);
  c.op("SetHuTui", &Wachteep::SetHuTui);
}

void Wachteep::start() {
  ins = this;
}

void Wachteep::update() {
  // Every game over offers the revive again, also after an earlier revive took the offer away.
  GP_manager* gp = GP_manager::ins.get();
  bool over = gp && gp->gameOverShown();
  // Acts on the change from "not shown" to "shown". Testing `over` alone would reopen the window
  // on the frame after `SetOff` hid it.
  if (over && !gameOverSeen_ && ObjGameOver) ObjGameOver->setActive(true);
  // Without a manager `over` is false, so the flag clears and the next game over counts as new.
  gameOverSeen_ = over;
}

void Wachteep::onDestroy() {
  // If another instance has started since, `ins` points to that one and has to stay.
  if (ins.get() == this) ins.reset();
}

void Wachteep::request(int videoId) {
  Android_Kiln_Ads* bridge = Android_Kiln_Ads::m_Android_Kiln_Ads.get();
  if (!bridge) {
    eng::Log::info("Wachteep: no host bridge in this scene; video " + std::to_string(videoId) + " not asked for");
    return;
  }
  // `ShiPinShow` takes no argument, so the number has to be in place before the call.
  Android_Kiln_Ads::ShiPin_Id = videoId;
  bridge->ShiPinShow();
}

void Wachteep::Wactchree() { request(1); }
void Wachteep::Wactchree1() { request(2); }
void Wachteep::Wactchree2() { request(3); }
void Wachteep::Wactchree3() { request(4); }
void Wachteep::Wactchree4() { request(5); }
// The numbers run one ahead of the names up to `Wactchree4`, but these two cross over:
// `Wactchree5` sends 7 and `Wactchree6` sends 6. Renumbering them in sequence would swap their
// videos.
void Wachteep::Wactchree5() { request(7); }
void Wachteep::Wactchree6() { request(6); }
void Wachteep::Wactchree7() { request(8); }
void Wachteep::Wactchree8() { request(9); }

void Wachteep::Quit() {
  if (Android_Kiln_Ads* bridge = Android_Kiln_Ads::m_Android_Kiln_Ads.get()) bridge->Quit();
  else eng::Host::callActivity("OutGame", 1);  // a scene without a bridge still closes
}
void Wachteep::HuTui() {
  // Unlike `Quit`, this has no fallback: without a bridge the press does nothing.
  if (Android_Kiln_Ads* bridge = Android_Kiln_Ads::m_Android_Kiln_Ads.get()) bridge->HuTui();
}
void Wachteep::SetHuTui() {
  if (Android_Kiln_Ads* bridge = Android_Kiln_Ads::m_Android_Kiln_Ads.get()) bridge->SetHuTui();
}

void Wachteep::SetOff() {
  // Hidden rather than destroyed, so that a second death offers the revive again.
  if (ObjGameOver) ObjGameOver->setActive(false);
  // Runs even when no window is set, so the call brings time back to normal speed in either case.
  eng::Time::setTimeScale(1);
}

bool Wachteep::offerShowing() const {
  // A window that is active itself but sits under a hidden parent does not count as showing.
  return ObjGameOver && ObjGameOver->activeInHierarchy();
}
