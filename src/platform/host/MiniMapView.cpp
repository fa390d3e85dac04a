/*
 * Draws a round map and places the marks of the registered markers on it. For each frame's draw,
 * every visible marker's world position goes through mapPoint, which gives a fraction of the map's
 * radius, and draw turns that into a canvas position. The followed object is looked up anew for
 * each point, so a change of player takes effect at once. Icon colours set for all maps take
 * precedence over a marker's own.
 */
#include "platform/host/MiniMapView.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/host/MiniMapMarker.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(MiniMapView)

void MiniMapView::describe(ClassBuilder<MiniMapView>& c) {
  c.field("follow", &MiniMapView::follow, "object at the map's centre; none: the Player-tagged object");
  c.field("range", &MiniMapView::range, "distance from the centre to the rim").unit("m").range(1, 100000);
  c.field("rotateWithHeading", &MiniMapView::rotateWithHeading, "forward is up on the map");
  c.field("caption", &MiniMapView::caption, "text under the map");
  c.field("background", &MiniMapView::background, "colour of the map's disc");
  c.field("playerColor", &MiniMapView::playerColor, "colour of the followed object's mark");
  c.field("captionColor", &MiniMapView::captionColor, "colour of the caption");
  c.field("captionSize", &MiniMapView::captionSize, "height of the caption").unit("canvas units");
  c.op("SetCaption", &MiniMapView::SetCaption);
}

Object* MiniMapView::followed() const {
  if (Object* o = follow.get()) return o;
  auto tagged = World::instance().findWithTag("Player");
  if (!tagged.empty()) return tagged.front();
  auto cams = World::instance().findWithTag("MainCamera");
  return cams.empty() ? nullptr : cams.front();
}

// Height is ignored, so distance is measured on the ground plane. With nothing to follow, the map
// is centred on the world origin and not turned.
std::optional<Vec2> MiniMapView::mapPoint(const Vec3& world, bool clamp) const {
  Object* f = followed();
  const Vec3 centre = f ? f->transform().position() : Vec3(0);
  Vec3 d = world - centre;
  Vec2 m{d.x, d.z};
  if (rotateWithHeading && f) {
    const Vec3 fw = f->transform().forward();
    const float yaw = std::atan2(fw.x, fw.z);  // radians from +Z toward +X
    const float c = std::cos(-yaw), s = std::sin(-yaw);
    // Turns the offset by the heading so that forward becomes +y. Facing +X gives yaw 90 degrees,
    // c = 0 and s = -1, so a point 30 m ahead, (30, 0), becomes (0, 30); with range 60 it ends as
    // (0, 0.5).
    m = Vec2(c * m.x + s * m.y, -s * m.x + c * m.y);
  }
  // A range of zero or less counts as 1 m, which avoids dividing by zero.
  m /= range > 0 ? range : 1.0f;
  const float len = glm::length(m);
  if (len > 1) {
    if (!clamp) return std::nullopt;
    // Keeps the direction but shortens the offset to length 1, the rim.
    m /= len;
  }
  return m;
}

namespace {
const char* spriteFor(MiniMapIcon i) {
  switch (i) {
    case MiniMapIcon::Dot:
      return "circle";
    case MiniMapIcon::Enemy:
      return "skull";
    case MiniMapIcon::Objective:
      return "diamond";
    case MiniMapIcon::Bomb:
      return "grenade";
    case MiniMapIcon::Computer:
      return "rounded";
    case MiniMapIcon::Mine:
      return "cross";
    case MiniMapIcon::Health:
      return "plus";
    case MiniMapIcon::Ammo:
      return "bullet";
    case MiniMapIcon::Ally:
      return "shield";
    case MiniMapIcon::Star:
      return "star";
  }
  return "circle";
}
}  // namespace

namespace {
std::vector<Color>& iconColors() {
  static std::vector<Color> c;
  return c;
}
}  // namespace

void MiniMapView::setIconColors(std::vector<Color> colors) {
  iconColors() = std::move(colors);
}

void MiniMapView::draw(UIPainter& p, const Rect& r) {
  const Vec2 c = r.center();
  const float rad = std::min(r.size().x, r.size().y) * 0.5f;
  p.sprite("minimap", r, background);
  for (MiniMapMarker* m : MiniMapMarker::all()) {
    if (!m->visible || m->removed()) continue;
    auto mp = mapPoint(m->transform().position(), m->clampToEdge);
    if (!mp) continue;
    // Canvas y grows downward, hence the minus. The 0.92 keeps marks clamped to the rim inside the
    // disc: with a radius of 100, (0, 0.5) lands 46 above the centre.
    const Vec2 at = c + Vec2(mp->x, -mp->y) * rad * 0.92f;
    const float h = m->size * p.scale() * 0.5f;
    const size_t i = static_cast<size_t>(m->icon);
    // A list shorter than the enum recolours only the first icons; three entries cover dot, enemy
    // and objective.
    const Color color = i < iconColors().size() ? iconColors()[i] : m->color;
    p.sprite(spriteFor(m->icon), Rect{at - Vec2(h), at + Vec2(h)}, color);
  }
  // The player: an arrow pointing up (forward).
  const float a = rad * 0.11f;
  p.triangle(c + Vec2(0, -a * 1.3f), c + Vec2(a, a), c + Vec2(-a, a), playerColor);
  if (!caption.empty()) {
    const float px = captionSize * p.scale();
    // Wider than the map by a radius on each side, so that a long caption has room.
    Rect cr{{r.min.x - rad, r.max.y + px * 0.2f}, {r.max.x + rad, r.max.y + px * 1.6f}};
    p.text(caption, cr, captionColor, px, TextAlign::UpperCenter, true);
  }
}

}  // namespace eng
