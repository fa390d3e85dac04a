/*
 * Drives the alpha of a full-screen solid overlay frame by frame. Cover() and FadeAndLoadLevel()
 * first prepare it through overlay(); the two routines then fetch it once and change only its
 * alpha. Fading in ends by destroying the object, while fading out also reloads the active scene.
 */
#include "player/LevelLoadFade.h"

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/ScreenOverlay.h"

TORVANE_REGISTER_COMPONENT(LevelLoadFade)

void LevelLoadFade::describe(eng::ClassBuilder<LevelLoadFade>& c) {
  c.field("overlayLayer", &LevelLoadFade::overlayLayer, "layer of screen overlays");
  c.field("overlayOrder", &LevelLoadFade::overlayOrder, "draw order, above the other screen pictures");
}

float LevelLoadFade::alpha() const {
  auto* o = getComponent<eng::ScreenOverlay>();
  return o ? o->color.a : 0;
}

// Reuses an overlay already on the object, so a repeated call restyles it instead of adding a
// second one.
eng::ScreenOverlay* LevelLoadFade::overlay(const eng::Color& color) {
  gameObject().setLayer(overlayLayer);
  auto* o = getComponent<eng::ScreenOverlay>();
  if (!o) o = gameObject().addComponent<eng::ScreenOverlay>();
  o->color = color;
  o->shape = eng::OverlayShape::Solid;
  o->rect = {0, 0, 1, 1};
  o->order = overlayOrder;
  return o;
}

void LevelLoadFade::Cover(const eng::Color& color) {
  overlay(color);
}

void LevelLoadFade::FadeAndLoadLevel(const eng::Color& color, float fadeLength, bool fadeIn) {
  overlay(color);
  if (fadeIn) {
    if (!gameObject().parent()) eng::World::instance().dontDestroyOnLoad(&gameObject());
    startRoutine(DoFadeIn(fadeLength));
  } else {
    startRoutine(DoFadeOut(fadeLength));
  }
}

eng::Routine LevelLoadFade::DoFadeIn(float fadeLength) {
  auto* o = getComponent<eng::ScreenOverlay>();
  float t = 0;
  while (t < fadeLength) {
    // With a length of 2, t = 0.5 gives alpha 0.75; a length of 0 skips the loop and goes straight
    // to the destroy.
    if (o) o->color.a = 1 - t / fadeLength;
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime();
  }
  eng::World::instance().destroy(&gameObject());
}

eng::Routine LevelLoadFade::DoFadeOut(float fadeLength) {
  auto* o = getComponent<eng::ScreenOverlay>();
  float t = 0;
  while (t < fadeLength) {
    if (o) o->color.a = t / fadeLength;
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime();
  }
  eng::World& w = eng::World::instance();
  w.loadScene(w.activeSceneIndex());
  w.destroy(&gameObject());
}
