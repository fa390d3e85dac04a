#pragma once
// Directional and point lights. The renderer uses the brightest enabled directional light as the
// sun (with shadows at high quality) and up to 8 point lights nearest to each camera.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace eng {

enum class LightType { Directional, Point };

class Light : public Component {
  TORVANE_COMPONENT(Light, eng::Component)

 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;
  bool shadows = true;
  int cullingMask = -1;

  static void describe(ClassBuilder<Light>& c);
  void onEnable() override;
  void onDisable() override;
  ~Light() override;

  static const std::vector<Light*>& all();
  // The brightest enabled directional light, or none.
  static Light* sun();

 private:
  bool listed_ = false;
};

}  // namespace eng

TORVANE_ENUM(eng::LightType, "Directional", "Point")
