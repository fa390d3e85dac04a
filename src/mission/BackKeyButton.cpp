#include "mission/BackKeyButton.h"

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIWidget.h"
#include "platform/ui/UI.h"

TORVANE_REGISTER_COMPONENT(BackKeyButton)

void BackKeyButton::describe(eng::ClassBuilder<BackKeyButton>&) {}

bool BackKeyButton::onTop() const {
  // A button under an open panel (the HUD's pause button under the pause panel) is not the one the
  // player means.
  const auto* r = getComponent<eng::UIRect>();
  if (!r) return true;
  const eng::UIWidget* top = eng::UI::hitTest(r->screenRect().center());
  return !top || &top->gameObject() == &gameObject() || top->transform().isChildOf(transform());
}

void BackKeyButton::update() {
  if (!eng::TouchInput::backDown() || !onTop()) return;
  uint64_t frame = eng::Time::frameCount();
  if (handledFrame_ == frame) return;
  handledFrame_ = frame;
  eng::UI::click(gameObject());
}
