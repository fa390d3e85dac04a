#include "player/MouseCapture.h"

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/render/Input.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UI.h"
#include "player/FPSPlayer.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(MouseCapture)

void MouseCapture::describe(eng::ClassBuilder<MouseCapture>&) {}

bool MouseCapture::inPlay() const {
  if (const FPSPlayer* p = getComponent<FPSPlayer>()) return p->inPlay();
  return eng::Time::timeScale() > 0 && !PlayerPref::IsGameOver && !PlayerPref::IsGamePause;
}

void MouseCapture::update() {
  const bool captured = eng::Input::mouseCaptured();
  if (!inPlay() || eng::Input::keyDown("escape")) {
    if (captured) eng::Input::setMouseCaptured(false);
    return;
  }
  // A click on a control belongs to the control; one on the view (or its look area) captures.
  if (captured || !eng::Input::mouseButtonDown(0)) return;
  // Judged by the widget that took the press, not by what is under the pointer now: the control
  // may already have acted on it (a skip button hides itself).
  eng::UIWidget* w = eng::UI::mousePressTarget();
  if (!w || dynamic_cast<eng::TouchLookArea*>(w)) eng::Input::setMouseCaptured(true);
}

void MouseCapture::onDisable() {
  if (eng::Input::mouseCaptured()) eng::Input::setMouseCaptured(false);
}
