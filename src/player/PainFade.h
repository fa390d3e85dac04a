#pragma once
// The pain flash: a full-screen picture in a colour whose alpha falls linearly to 0 over the flash's
// length in game seconds, after which the flash object removes itself.
#include <string>

#include "mission/GameLayers.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PainFade : public eng::Component {
  TORVANE_COMPONENT(PainFade, eng::Component)

 public:
  int overlayLayer = layers::ScreenOverlay;
  int overlayOrder = 1000;
  static void describe(eng::ClassBuilder<PainFade>& c);

  void FadeIn(const eng::Color& color, const std::string& fadeTexture, float fadeLength);
  float alpha() const;

 private:
  eng::Routine DoFade(float startAlpha, float fadeLength);
};
