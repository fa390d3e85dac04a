#include "platform/render/TextMesh.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(TextMesh)

namespace {
std::vector<TextMesh*>& registry() {
  static std::vector<TextMesh*> v;
  return v;
}
}  // namespace

void TextMesh::describe(ClassBuilder<TextMesh>& c) {
  c.field("text", &TextMesh::text, "text, UTF-8; \\n breaks lines");
  c.field("color", &TextMesh::color, "text colour");
  c.field("characterSize", &TextMesh::characterSize, "line height, metres").range(0.0001, 1000);
  c.field("anchor", &TextMesh::anchor, "which point of the text sits at the object");
  c.field("alignment", &TextMesh::alignment, "Left, Center or Right for several lines");
  c.field("lineSpacing", &TextMesh::lineSpacing, "line distance in line heights").range(0, 10);
  c.op("SetText", &TextMesh::setText);
}

void TextMesh::onEnable() {
  if (slot_ >= 0) return;
  slot_ = static_cast<int>(registry().size());
  registry().push_back(this);
}
void TextMesh::onDisable() {
  if (slot_ < 0) return;
  auto& r = registry();
  r[slot_] = r.back();
  r[slot_]->slot_ = slot_;
  r.pop_back();
  slot_ = -1;
}
TextMesh::~TextMesh() { onDisable(); }
const std::vector<TextMesh*>& TextMesh::all() { return registry(); }

}  // namespace eng
