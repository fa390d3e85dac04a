#include "platform/host/MiniMapMarker.h"

#include <algorithm>

namespace eng {

TORVANE_REGISTER_COMPONENT(MiniMapMarker)

namespace {
std::vector<MiniMapMarker*>& reg() {
  static std::vector<MiniMapMarker*> r;
  return r;
}
}  // namespace

void MiniMapMarker::describe(ClassBuilder<MiniMapMarker>& c) {
  c.field("icon", &MiniMapMarker::icon,
          "dot, enemy, objective, bomb, computer, mine, health, ammo, ally, star");
  c.field("color", &MiniMapMarker::color);
  c.field("size", &MiniMapMarker::size, "canvas units").range(1, 200);
  c.field("visible", &MiniMapMarker::visible);
  c.field("clampToEdge", &MiniMapMarker::clampToEdge, "keep out-of-range marks on the rim");
  c.op("Hide", &MiniMapMarker::Hide).op("Show", &MiniMapMarker::Show).op("Remove", &MiniMapMarker::Remove);
}

void MiniMapMarker::onEnable() {
  if (!removed_) reg().push_back(this);
}
void MiniMapMarker::onDisable() {
  auto& r = reg();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}
void MiniMapMarker::remove() {
  removed_ = true;
  visible = false;
  onDisable();
}
const std::vector<MiniMapMarker*>& MiniMapMarker::all() {
  return reg();
}

}  // namespace eng
