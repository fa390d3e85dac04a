/*
 * Keeps one shared list of enabled lights and picks the sun from it. Enabling adds a light;
 * disabling or destroying it takes it out, so the list holds no pointer to a destroyed light.
 */
#include "platform/render/Light.h"

#include <algorithm>

namespace eng {

TORVANE_REGISTER_COMPONENT(Light)

namespace {
std::vector<Light*>& registry() {
  static std::vector<Light*> v;
  return v;
}
}  // namespace

void Light::describe(ClassBuilder<Light>& c) {
  c.field("lightType", &Light::type, "Directional or Point");
  c.field("color", &Light::color, "light colour");
  c.field("intensity", &Light::intensity, "brightness multiplier").range(0, 100);
  c.field("range", &Light::range, "point light reach (no light beyond)").unit("m").range(0, 10000);
  c.field("shadows", &Light::shadows, "casts shadows (directional lights, high quality)");
  c.field("cullingMask", &Light::cullingMask, "layers lit; -1 all");
}

void Light::onEnable() {
  // listed_ lets the calls repeat without a double entry or a second search, as when the
  // destructor follows a normal disable.
  if (!listed_) registry().push_back(this);
  listed_ = true;
}
void Light::onDisable() {
  if (listed_) std::erase(registry(), this);
  listed_ = false;
}
Light::~Light() { onDisable(); }

const std::vector<Light*>& Light::all() { return registry(); }

Light* Light::sun() {
  Light* best = nullptr;
  // The strict comparison keeps the light enabled earlier on a tie: intensities 2, 5, 5 give the
  // second.
  for (Light* l : registry())
    if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
  return best;
}

}  // namespace eng
