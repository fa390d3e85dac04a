#pragma once
// Surface description of a renderer: colour (alpha below 1 draws blended), a procedural texture
// mapped in object space at `textureScale` repeats per metre, emission, and float values by name
// for game code that animates shader-like parameters.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace eng {

enum class TextureKind { None, Noise, Checker, Stripes, Bricks, Planks, Grass, Dirt, Metal, Concrete, Tiles, Camo };

struct MaterialFloat {
  std::string name;
  float value = 0;
  static void describe(RecordBuilder<MaterialFloat>& b);
};

struct Material {
  Color color = Color::white();
  TextureKind texture = TextureKind::None;
  float textureScale = 1;
  Color emission = Color::black();
  float smoothness = 0.25f;
  bool unlit = false;
  bool additive = false;
  std::vector<MaterialFloat> floats;

  bool transparent() const { return additive || color.a < 0.999f; }
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name, float fallback = 0) const;
  bool hasFloat(std::string_view name) const;

  static void describe(RecordBuilder<Material>& b);
};

}  // namespace eng

TORVANE_ENUM(eng::TextureKind, "None", "Noise", "Checker", "Stripes", "Bricks", "Planks", "Grass", "Dirt", "Metal",
             "Concrete", "Tiles", "Camo")
