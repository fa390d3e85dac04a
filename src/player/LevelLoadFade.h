#pragma once
// The full-screen level fade: fading in from a colour (the copy survives a scene load and removes
// itself when clear) or fading out to it, after which the active scene is loaded again.
#include "mission/GameLayers.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {
class ScreenOverlay;
}

class LevelLoadFade : public eng::Component {
  TORVANE_COMPONENT(LevelLoadFade, eng::Component)

 public:
  int overlayLayer = layers::ScreenOverlay;
  int overlayOrder = 1000;
  static void describe(eng::ClassBuilder<LevelLoadFade>& c);

  void FadeAndLoadLevel(const eng::Color& color, float fadeLength, bool fadeIn);
  // Shows the colour at full strength without any fade (the death cover).
  void Cover(const eng::Color& color);
  float alpha() const;

 private:
  eng::ScreenOverlay* overlay(const eng::Color& color);
  eng::Routine DoFadeIn(float fadeLength);
  eng::Routine DoFadeOut(float fadeLength);
};
