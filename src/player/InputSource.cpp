/*
 * Forwards named button and axis reads to the touch-control layer unless another source has been
 * installed, in which case current hands out that one instead.
 */
#include "player/InputSource.h"

#include "platform/ui/TouchInput.h"

namespace {
// The touch-control layer: on-screen controls, the desktop and gamepad maps, scripted input.
class TouchLayerSource final : public InputSource {
 public:
  bool button(std::string_view n) const override { return eng::TouchInput::button(n); }
  bool buttonDown(std::string_view n) const override { return eng::TouchInput::buttonDown(n); }
  float axis(std::string_view n) const override { return eng::TouchInput::axis(n); }
  float axisRaw(std::string_view n) const override { return eng::TouchInput::axisRaw(n); }
};
const TouchLayerSource kTouch;
const InputSource* g_current = nullptr;
}  // namespace

const InputSource& InputSource::current() {
  return g_current ? *g_current : kTouch;
}

// The return value is the raw previous pointer, nullptr when the default was in use, so handing it
// back later restores the earlier state. The caller keeps the source alive while it is installed.
const InputSource* InputSource::setCurrent(const InputSource* source) {
  const InputSource* prev = g_current;
  g_current = source;
  return prev;
}
