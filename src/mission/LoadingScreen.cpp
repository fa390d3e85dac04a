/*
 * Runs one fade at a time as a coroutine that moves fadeCol a little each frame, while onGUI puts
 * the result on the overlay. FadeOut and FadeIn set the starting tint and showTex, then start
 * their routine. The scene begins with a fade-out, after baseColor_ has been taken from the
 * picture.
 */
#include "mission/LoadingScreen.h"

#include "platform/core/Time.h"

TORVANE_REGISTER_COMPONENT(LoadingScreen)

namespace {
eng::Color lerp(const eng::Color& a, const eng::Color& b, float t) {
  // Clamping stops a long frame from overshooting: speed 100 and 0.02 s give 2, which becomes 1
  // and lands on b.
  t = eng::math::clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void LoadingScreen::describe(eng::ClassBuilder<LoadingScreen>& c) {
  c.field("image", &LoadingScreen::image, "the full-screen picture (a screen overlay)");
  c.field("fadeSpeed", &LoadingScreen::fadeSpeed, "fraction of the fade").unit("/s").range(0, 100);
  c.field("showTex", &LoadingScreen::showTex, "the picture is drawn");
  c.field("fadeCol", &LoadingScreen::fadeCol, "tint of the picture");
  c.field("isStart", &LoadingScreen::isStart, "the first fade-away waits startHoldSeconds");
  c.field("startHoldSeconds", &LoadingScreen::startHoldSeconds, "hold before the first fade-away").unit("s");
  c.field("clearAlpha", &LoadingScreen::clearAlpha, "alpha at which the fade-away ends").range(0, 1);
  c.field("opaqueAlpha", &LoadingScreen::opaqueAlpha, "alpha at which the fade-in ends").range(0, 1);
  c.op("FadeOut", &LoadingScreen::FadeOut);
  c.op("FadeIn", &LoadingScreen::FadeIn);
}

void LoadingScreen::start() {
  if (image) baseColor_ = image->color;
  FadeOut();
}

void LoadingScreen::FadeOut() {
  // Both fades write fadeCol, so a running one must stop first or they would pull against each
  // other.
  stopAllRoutines();
  fadeCol = eng::Color::white();
  showTex = true;
  startRoutine(fadeOut(), "fadeOut");
}

void LoadingScreen::FadeIn() {
  stopAllRoutines();
  fadeCol = eng::Color::clear();
  showTex = true;
  startRoutine(fadeIn(), "fadeIn");
}

eng::Routine LoadingScreen::fadeOut() {
  if (isStart) {
    co_await eng::WaitForSeconds{startHoldSeconds};
    isStart = false;
  }
  const eng::Color clear{1, 1, 1, 0};
  while (true) {
    fadeCol = lerp(fadeCol, clear, fadeSpeed * eng::Time::deltaTime());
    // Each step covers a share of what remains, so alpha only creeps towards 0; the threshold ends
    // it, after about 3.2 s at speed 1 and 0.04.
    if (fadeCol.a <= clearAlpha) {
      fadeCol = eng::Color::clear();
      showTex = false;
      co_return;
    }
    co_await eng::NextFrame{};
  }
}

eng::Routine LoadingScreen::fadeIn() {
  while (true) {
    fadeCol = lerp(fadeCol, eng::Color::white(), fadeSpeed * eng::Time::deltaTime());
    if (fadeCol.a >= opaqueAlpha) {
      fadeCol = eng::Color::white();
      co_return;
    }
    co_await eng::NextFrame{};
  }
}

void LoadingScreen::onGUI() {
  eng::ScreenOverlay* o = image.get();
  if (!o) return;
  if (o->enabled() != showTex) o->setEnabled(showTex);
  // Multiplies from the saved colour, since tinting the current one would compound every frame;
  // base alpha 0.5 at fade 0.5 gives 0.25.
  o->color = {baseColor_.r * fadeCol.r, baseColor_.g * fadeCol.g, baseColor_.b * fadeCol.b,
              baseColor_.a * fadeCol.a};
}
