#pragma once
// Scene-wide look: sky gradient, ambient light and fog. One per scene (the last enabled one wins);
// without one the defaults below apply.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace eng {

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

struct RenderLook {
  Color skyTop{0.30f, 0.50f, 0.80f, 1};
  Color skyHorizon{0.75f, 0.82f, 0.88f, 1};
  Color ambientSky{0.55f, 0.62f, 0.75f, 1};
  Color ambientGround{0.30f, 0.27f, 0.22f, 1};
  float ambientIntensity = 0.6f;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.72f, 0.78f, 0.84f, 1};
  float fogDensity = 0.012f;  // per metre (exponential modes)
  float fogStart = 20;        // metres (linear)
  float fogEnd = 200;         // metres (linear)
  float shadowDistance = 45;  // metres from the camera covered by the shadow map
};

class RenderSettings : public Component {
  TORVANE_COMPONENT(RenderSettings, eng::Component)

 public:
  Color skyTop{0.30f, 0.50f, 0.80f, 1};
  Color skyHorizon{0.75f, 0.82f, 0.88f, 1};
  Color ambientSky{0.55f, 0.62f, 0.75f, 1};
  Color ambientGround{0.30f, 0.27f, 0.22f, 1};
  float ambientIntensity = 0.6f;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.72f, 0.78f, 0.84f, 1};
  float fogDensity = 0.012f;
  float fogStart = 20;
  float fogEnd = 200;
  float shadowDistance = 45;

  static void describe(ClassBuilder<RenderSettings>& c);
  void onEnable() override;
  void onDisable() override;
  ~RenderSettings() override;

  RenderLook toLook() const;
  // The active scene's look (defaults when no RenderSettings is enabled).
  static RenderLook current();
};

}  // namespace eng

TORVANE_ENUM(eng::FogMode, "Off", "Linear", "Exponential", "ExponentialSquared")
