/*
 * Keeps one shared list of the markers that the mini-map goes through when it draws. A marker
 * joins the list when enabled and leaves it when disabled or removed. Hiding only clears a flag
 * and can be undone, while removal lasts for the marker's lifetime.
 */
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
  c.field("color", &MiniMapMarker::color, "colour of the mark");
  c.field("size", &MiniMapMarker::size, "size of the mark").unit("canvas units").range(1, 200);
  c.field("visible", &MiniMapMarker::visible, "shown on the map");
  c.field("clampToEdge", &MiniMapMarker::clampToEdge,
          "out-of-range marks sit on the map's rim instead of vanishing");
  c.op("Hide", &MiniMapMarker::Hide).op("Show", &MiniMapMarker::Show).op("Remove", &MiniMapMarker::Remove);
}

void MiniMapMarker::onEnable() {
  // A removed marker that is enabled again stays off the list.
  if (!removed_) reg().push_back(this);
}
void MiniMapMarker::onDisable() {
  auto& r = reg();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}
void MiniMapMarker::remove() {
  removed_ = true;
  visible = false;
  // Leaving twice does no harm: a later disable finds nothing to erase.
  onDisable();
}
const std::vector<MiniMapMarker*>& MiniMapMarker::all() {
  return reg();
}

}  // namespace eng
