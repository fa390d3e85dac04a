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
  if (eng::Time::timeScale() <= 0 || PlayerPref::IsGameOver || PlayerPref::IsGamePause) return false;
  const FPSPlayer* p = getComponent<FPSPlayer>();
  return !p || !p->isDead();
}

void MouseCapture::update() {
  const bool captured = eng::Input::mouseCaptured();
  if (!inPlay() || eng::Input::keyDown("escape")) {
    if (captured) eng::Input::setMouseCaptured(false);
    return;
  }
  if (captured || !eng::Input::mouseButtonDown(0)) return;
  // A click on a control belongs to the control; one on the view (or its look area) captures.
  eng::UIWidget* w = eng::UI::hitTest(eng::Input::mousePosition());
  if (!w || dynamic_cast<eng::TouchLookArea*>(w)) eng::Input::setMouseCaptured(true);
}

void MouseCapture::onDisable() {
  if (eng::Input::mouseCaptured()) eng::Input::setMouseCaptured(false);
}
