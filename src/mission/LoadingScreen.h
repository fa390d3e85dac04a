#pragma once
// A full-screen picture over the view that fades: away when the scene starts (after a hold the
// first time), or in when a loading is started (LoadSceneButton). The picture is a screen overlay;
// this component drives its tint and visibility.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/ScreenOverlay.h"

class LoadingScreen : public eng::Component {
  TORVANE_COMPONENT(LoadingScreen, eng::Component)

 public:
  eng::Ref<eng::ScreenOverlay> image;
  float fadeSpeed = 1.0f;
  bool showTex = false;
  eng::Color fadeCol = eng::Color::white();
  bool isStart = true;
  float startHoldSeconds = 1.5f;
  float clearAlpha = 0.04f;
  float opaqueAlpha = 0.96f;

  static void describe(eng::ClassBuilder<LoadingScreen>& c);

  void start() override;
  void onGUI() override;

  // Fades the picture away (scene start) / in (loading).
  void FadeOut();
  void FadeIn();

 private:
  eng::Routine fadeOut();
  eng::Routine fadeIn();
  eng::Color baseColor_ = eng::Color::white();  // the picture's own colour, taken at start
};
