/*
 * Describes the material's fields for reflection and stores its named float parameters in a plain
 * list, searched from the front by exact name.
 */
#include "platform/render/Material.h"

namespace eng {

void MaterialFloat::describe(RecordBuilder<MaterialFloat>& b) {
  b.field("name", &MaterialFloat::name, "parameter name");
  b.field("value", &MaterialFloat::value, "parameter value");
}

void Material::describe(RecordBuilder<Material>& b) {
  b.field("color", &Material::color, "surface colour; alpha below 1 draws blended");
  b.field("texture", &Material::texture, "procedural texture");
  b.field("textureScale", &Material::textureScale, "texture repeats").unit("1/m").range(0.001, 1000);
  b.field("emission", &Material::emission, "emitted light colour, added to the lit colour");
  b.field("smoothness", &Material::smoothness, "0 matte .. 1 glossy").range(0, 1);
  b.field("unlit", &Material::unlit, "colour as is, without lighting or fog");
  b.field("additive", &Material::additive, "blended by adding (flashes, glows)");
  b.field("floats", &Material::floats, "named float parameters");
}

// Overwrites the first entry with this name and appends only when there is none, so repeated calls
// do not grow the list.
void Material::setFloat(std::string_view name, float value) {
  for (auto& f : floats)
    if (f.name == name) {
      f.value = value;
      return;
    }
  floats.push_back({std::string(name), value});
}

// A missing name and a stored value equal to the fallback look the same here; hasFloat tells them
// apart. A lookup never adds an entry.
float Material::getFloat(std::string_view name, float fallback) const {
  for (auto& f : floats)
    if (f.name == name) return f.value;
  return fallback;
}

bool Material::hasFloat(std::string_view name) const {
  for (auto& f : floats)
    if (f.name == name) return true;
  return false;
}

}  // namespace eng
