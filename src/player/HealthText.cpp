/*
 * Shows a health value as overlay text. Other code sets healthGui and colorNow; update() compares
 * them and the window width with what was last built and calls rebuild() only on a difference. The
 * initial built value of -1e9 and width of -1 make the first update() build the text.
 */
#include "player/HealthText.h"

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/render/Input.h"
#include "platform/render/ScreenOverlay.h"

TORVANE_REGISTER_COMPONENT(HealthText)

void HealthText::describe(eng::ClassBuilder<HealthText>& c) {
  c.field("healthGui", &HealthText::healthGui, "the value shown");
  c.field("textColor", &HealthText::textColor, "text colour above the low-health thresholds");
  c.field("horizontalOffset", &HealthText::horizontalOffset, "left inset, fraction of the screen width");
  c.field("verticalOffset", &HealthText::verticalOffset, "bottom inset, fraction of the screen height");
  c.field("fontScale", &HealthText::fontScale, "font size, fraction of the screen height");
  c.field("showNegativeHP", &HealthText::showNegativeHP, "show values below 0 as they are");
}

void HealthText::awake() {
  // Replaces any colour set earlier, so a low-health colour has to be written after awake().
  colorNow = textColor;
}

std::string HealthText::format(float value, bool showNegative) {
  if (value < 0 && !showNegative) return "Health : 0";
  return "Health : " + eng::fmt::general(value);
}

void HealthText::update() {
  int w = eng::Input::windowWidth();
  if (healthGui != builtValue_ || w != builtWidth_ || !(colorNow == builtColor_)) rebuild();
}

void HealthText::rebuild() {
  int w = eng::Input::windowWidth(), h = eng::Input::windowHeight();
  // Recorded even if there is no overlay, so the next attempt waits for another change.
  builtValue_ = healthGui;
  builtWidth_ = w;
  builtColor_ = colorNow;
  text_ = format(healthGui, showNegativeHP);
  if (auto* o = getComponent<eng::ScreenOverlay>()) {
    o->text = text_;
    o->color = colorNow;
    o->rect = {0, 0, 0, 0};
    o->anchor = eng::TextAnchor::LowerLeft;
    // In a 1920 x 1080 window the defaults give round(34.56) = 35 for the font and an inset of
    // 81.6, 81, 576 and 52.5.
    o->fontSize = std::round(h * fontScale);
    o->pixelInset = {w * horizontalOffset, h * verticalOffset, w * 0.3f, o->fontSize * 1.5f};
  }
}
