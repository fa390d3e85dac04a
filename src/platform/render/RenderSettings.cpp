/*
 * Keeps a list of the enabled RenderSettings in the order they were enabled and turns the last one
 * into a plain RenderLook. Enabling appends to the list, while disabling and destruction remove
 * from it. current() reads the back of the list on each call, so a changed field shows up the next
 * time it is asked. The list holds raw pointers and owns none of the components.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <vector>

namespace eng {

TORVANE_REGISTER_COMPONENT(RenderSettings)

namespace {
std::vector<RenderSettings*>& active() {
  static std::vector<RenderSettings*> v;
  return v;
}
}  // namespace

void RenderSettings::describe(ClassBuilder<RenderSettings>& c) {
  c.field("skyTop", &RenderSettings::skyTop, "sky colour overhead");
  c.field("skyHorizon", &RenderSettings::skyHorizon, "sky colour at the horizon");
  c.field("ambientSky", &RenderSettings::ambientSky, "ambient light from above");
  c.field("ambientGround", &RenderSettings::ambientGround, "ambient light from below");
  c.field("ambientIntensity", &RenderSettings::ambientIntensity, "ambient multiplier").range(0, 8);
  c.field("fogMode", &RenderSettings::fogMode, "Off, Linear, Exponential or ExponentialSquared");
  c.field("fogColor", &RenderSettings::fogColor, "fog colour");
  c.field("fogDensity", &RenderSettings::fogDensity, "fog density (exponential modes)")
      .unit("1/m")
      .range(0, 10);
  c.field("fogStart", &RenderSettings::fogStart, "linear fog start").unit("m");
  c.field("fogEnd", &RenderSettings::fogEnd, "linear fog end").unit("m");
  c.field("shadowDistance", &RenderSettings::shadowDistance,
          "distance from the camera covered by the shadow map")
      .unit("m")
      .range(1, 1000);
}

void RenderSettings::onEnable() {
  // Erasing first keeps a component from being listed twice and moves one that is enabled again to
  // the back. With A and B listed, enabling A again gives B, A, and A's look wins.
  std::erase(active(), this);
  active().push_back(this);
}
void RenderSettings::onDisable() { std::erase(active(), this); }
RenderSettings::~RenderSettings() { std::erase(active(), this); }

RenderLook RenderSettings::toLook() const {
  // A field added to both types must be copied here as well, or the result keeps RenderLook's own
  // default for it.
  RenderLook l;
  l.skyTop = skyTop;
  l.skyHorizon = skyHorizon;
  l.ambientSky = ambientSky;
  l.ambientGround = ambientGround;
  l.ambientIntensity = ambientIntensity;
  l.fogMode = fogMode;
  l.fogColor = fogColor;
  l.fogDensity = fogDensity;
  l.fogStart = fogStart;
  l.fogEnd = fogEnd;
  l.shadowDistance = shadowDistance;
  return l;
}

RenderLook RenderSettings::current() { return active().empty() ? RenderLook{} : active().back()->toLook(); }

}  // namespace eng
