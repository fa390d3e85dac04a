/*
 * Shows a full-screen overlay in the given colour and fades its alpha down to zero. FadeIn() has
 * to prepare the overlay before it starts DoFade(), which looks it up once and destroys the whole
 * game object at the end.
 */
#include "player/PainFade.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/ScreenOverlay.h"

TORVANE_REGISTER_COMPONENT(PainFade)

void PainFade::describe(eng::ClassBuilder<PainFade>& c) {
  c.field("overlayLayer", &PainFade::overlayLayer, "layer of screen overlays");
  c.field("overlayOrder", &PainFade::overlayOrder, "draw order, above the other screen pictures");
}

float PainFade::alpha() const {
  auto* o = getComponent<eng::ScreenOverlay>();
  return o ? o->color.a : 0;
}

void PainFade::FadeIn(const eng::Color& color, const std::string& fadeTexture, float fadeLength) {
  gameObject().setLayer(overlayLayer);
  auto* o = getComponent<eng::ScreenOverlay>();
  if (!o) o = gameObject().addComponent<eng::ScreenOverlay>();
  o->color = color;
  // The texture's look comes from the overlay's own shape in the template (a vignette by default).
  (void)fadeTexture;
  o->rect = {0, 0, 1, 1};
  o->order = overlayOrder;
  startRoutine(DoFade(std::clamp(color.a, 0.0f, 1.0f), fadeLength));
}

eng::Routine PainFade::DoFade(float startAlpha, float fadeLength) {
  auto* o = getComponent<eng::ScreenOverlay>();
  float t = 0;
  while (t < fadeLength) {
    // Starting at 0.8 with a length of 2, t = 0.5 gives 0.8 * 0.75 = 0.6.
    if (o) o->color.a = startAlpha * (1 - t / fadeLength);
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime();
  }
  // The loop ends before it writes an exact zero, and a length of 0 skips it entirely.
  if (o) o->color.a = 0;
  eng::World::instance().destroy(&gameObject());
}
