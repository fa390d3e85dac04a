/*
 * Tracks the enabled text components in one shared set, which all() exposes as a vector. Each
 * component carries its own slot_, handed to the set on insert and used again to erase it.
 */
#include "platform/core/IndexedSet.h"
#include "platform/render/TextMesh.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(TextMesh)

namespace {
IndexedSet<TextMesh>& registry() {
  static IndexedSet<TextMesh> r;
  return r;
}
}  // namespace

void TextMesh::describe(ClassBuilder<TextMesh>& c) {
  c.field("text", &TextMesh::text, "text, UTF-8; \\\\n breaks lines");
  c.field("color", &TextMesh::color, "text colour");
  c.field("characterSize", &TextMesh::characterSize, "line height").unit("m").range(0.0001, 1000);
  c.field("anchor", &TextMesh::anchor, "which point of the text sits at the object");
  c.field("alignment", &TextMesh::alignment, "Left, Center or Right for several lines");
  c.field("lineSpacing", &TextMesh::lineSpacing, "line distance in line heights").range(0, 10);
  c.op("SetText", &TextMesh::setText);
}

void TextMesh::onEnable() {
  registry().insert(this, slot_);
}
void TextMesh::onDisable() {
  // The destructor comes through here too, so a component that was never enabled passes the
  // initial -1.
  registry().erase(slot_);
}
TextMesh::~TextMesh() { onDisable(); }
const std::vector<TextMesh*>& TextMesh::all() { return registry().items(); }

}  // namespace eng
