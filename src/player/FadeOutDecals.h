#pragma once
// On every pooled bullet mark: stays fully visible for `markDuration` seconds, then fades by one
// alpha unit per second, and once twice that time has passed since it was placed goes back under
// the pool, inactive.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace eng {
class MeshRenderer;
}

class FadeOutDecals : public eng::Component {
  TORVANE_COMPONENT(FadeOutDecals, eng::Component)

 public:
  float startTime = 0;
  int markDuration = 10;
  eng::Ref<eng::MeshRenderer> RendererComponent;
  eng::Color tempColor;
  eng::Ref<eng::Object> parentObj;
  float fadePerSecond = 1.0f;

  static void describe(eng::ClassBuilder<FadeOutDecals>& c);
  void awake() override;
  void update() override;
  void InitializeDecal();
  // Alpha (0..1) of a mark `age` seconds old.
  float alphaAt(float age) const;

 private:
  float baseAlpha_ = 1;
};
