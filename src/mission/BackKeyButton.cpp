#include "mission/BackKeyButton.h"

#include "platform/core/Time.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UI.h"

TORVANE_REGISTER_COMPONENT(BackKeyButton)

void BackKeyButton::describe(eng::ClassBuilder<BackKeyButton>&) {}

void BackKeyButton::update() {
  if (!eng::TouchInput::backDown()) return;
  uint64_t frame = eng::Time::frameCount();
  if (handledFrame_ == frame) return;
  handledFrame_ = frame;
  eng::UI::click(gameObject());
}
