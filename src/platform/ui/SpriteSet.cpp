/*
 * Draws small icons and widget shapes from ImGui draw-list primitives, picked by name. draw
 * derives a centre, a shorter side and a radius from the rectangle, then runs the branch that
 * matches the name. Positions are mostly fractions of the rectangle, while radii and line widths
 * mostly follow the shorter side. Details are tinted from the caller's colour by shade and
 * withAlpha, and later calls paint over earlier ones, so the order within a branch matters.
 * Nothing is kept between calls except the list of unknown names already logged.
 */
#include "platform/ui/SpriteSet.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/ui/UIRect.h"

namespace eng {
namespace {

// Maps fractions of the rectangle to a point, with y growing downwards. For a rectangle at (100,
// 50) sized 200 by 100, the fractions (0.5, 0.36) give (200, 86).
ImVec2 at(const Rect& r, float fx, float fy) {
  return ImVec2(r.min.x + r.size().x * fx, r.min.y + r.size().y * fy);
}

// Same hue, darker or lighter (shading of the shapes).
unsigned shade(unsigned c, float k) {
  // The clamp keeps a brightened channel inside its own 8 bits: 200 times 1.5 is 300 and becomes
  // 255 instead of spilling into the neighbouring channel. Alpha is passed through unchanged.
  auto ch = [&](int s) {
    const float v = static_cast<float>((c >> s) & 0xFF) * k;
    return static_cast<unsigned>(std::clamp(v, 0.0f, 255.0f)) << s;
  };
  return ch(IM_COL32_R_SHIFT) | ch(IM_COL32_G_SHIFT) | ch(IM_COL32_B_SHIFT) | (c & IM_COL32_A_MASK);
}
unsigned withAlpha(unsigned c, float k) {
  const unsigned a = static_cast<unsigned>(static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) * k);
  return (c & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
}

void star(ImDrawList* d, ImVec2 c, float ro, float ri, unsigned col, int points = 5) {
  // Triangles around the centre: a star is not convex.
  for (int i = 0; i < points; ++i) {
    // The first tip is at -90 degrees, which is straight up on screen. With five points the tips
    // are 72 degrees apart and the inner corners lie 36 degrees to either side of each tip.
    const float a0 = -math::kPi / 2 + i * 2 * math::kPi / points;
    const float a1 = a0 + math::kPi / points;
    const float a2 = a0 - math::kPi / points;
    const ImVec2 tip(c.x + ro * std::cos(a0), c.y + ro * std::sin(a0));
    const ImVec2 l(c.x + ri * std::cos(a2), c.y + ri * std::sin(a2));
    const ImVec2 r(c.x + ri * std::cos(a1), c.y + ri * std::sin(a1));
    d->AddTriangleFilled(c, l, tip, col);
    d->AddTriangleFilled(c, tip, r, col);
  }
}

// Each case lists its corners clockwise on screen, the winding ImGui's anti-aliased fill expects.
// A new direction should keep to it.
void arrow(ImDrawList* d, const Rect& r, int dir, unsigned col) {
  // dir: 0 left, 1 right, 2 up, 3 down
  ImVec2 a, b, c;
  switch (dir) {
    case 0:
      a = at(r, 0.15f, 0.5f);
      b = at(r, 0.8f, 0.15f);
      c = at(r, 0.8f, 0.85f);
      break;
    case 1:
      a = at(r, 0.85f, 0.5f);
      b = at(r, 0.2f, 0.85f);
      c = at(r, 0.2f, 0.15f);
      break;
    case 2:
      a = at(r, 0.5f, 0.15f);
      b = at(r, 0.85f, 0.8f);
      c = at(r, 0.15f, 0.8f);
      break;
    default:
      a = at(r, 0.5f, 0.85f);
      b = at(r, 0.15f, 0.2f);
      c = at(r, 0.85f, 0.2f);
      break;
  }
  d->AddTriangleFilled(a, b, c, col);
}

// has() and names() read this list, but draw compares against its own literals, so a new sprite
// needs an entry here and a branch there.
const std::vector<const char*> kNames = {
    "rect",  "rounded", "circle",  "ring",     "bar",        "star",        "crosshair", "heart",
    "plus",  "shield",  "bullet",  "grenade",  "pause",      "play",        "gear",      "lock",
    "coin",  "medal",   "check",   "cross",    "arrow_left", "arrow_right", "arrow_up",  "arrow_down",
    "stick", "skull",   "diamond", "triangle", "panel",      "minimap"};
}  // namespace

bool SpriteSet::has(std::string_view name) {
  // The empty name counts as known because draw treats it as a plain rectangle.
  return name.empty() || std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

const std::vector<const char*>& SpriteSet::names() {
  return kNames;
}

void SpriteSet::draw(ImDrawList* d, std::string_view name, const Rect& r, unsigned col) {
  const ImVec2 mn(r.min.x, r.min.y), mx(r.max.x, r.max.y);
  const Vec2 sz = r.size();
  // The shorter side keeps circles round and inside the rectangle: 200 by 100 gives s 100 and a
  // radius of 50, centred.
  const float s = std::min(sz.x, sz.y);
  const ImVec2 c = at(r, 0.5f, 0.5f);
  const float rad = s * 0.5f;
  if (name.empty() || name == "rect") {
    d->AddRectFilled(mn, mx, col);
  } else if (name == "rounded") {
    // The corner radius is a quarter of the shorter side up to 12 pixels: 40 gives 10, and 100
    // gives 12.
    d->AddRectFilled(mn, mx, col, std::min(s * 0.25f, 12.0f));
  } else if (name == "panel") {
    // A framed panel: body, a lighter top band and a thin light edge.
    const float k = std::min(s * 0.08f, 14.0f);
    // A shorter side of 100 gives a corner radius of 8; from 175 pixels on it stays at 14.
    d->AddRectFilled(mn, mx, col, k);
    // A lighter top band with the body's rounded corners (a square band shows at the corners).
    d->AddRectFilled(mn, ImVec2(mx.x, mn.y + std::min(sz.y * 0.3f, 40.0f)), withAlpha(shade(col, 1.5f), 0.3f), k,
                     ImDrawFlags_RoundCornersTop);
    d->AddRect(mn, mx, withAlpha(shade(col, 1.8f), 0.8f), k, 0, 1.5f);
  } else if (name == "circle") {
    // A segment count of 0 lets ImGui choose one from the radius.
    d->AddCircleFilled(c, rad, col, 0);
  } else if (name == "ring") {
    // The stroke is centred on its path, so the path is pulled in: for a radius of 50 it runs at
    // 44 with width 8 and ends at 48.
    d->AddCircle(c, rad * 0.88f, col, 0, std::max(1.5f, rad * 0.16f));
  } else if (name == "bar") {
    const float k = sz.y * 0.5f;
    d->AddRectFilled(mn, mx, col, k);
    // The gloss is white, so it must take over the bar's alpha by hand. At bar alpha 128 the
    // factor is about 0.09, which gives the gloss an alpha of 23.
    d->AddRectFilled(mn, ImVec2(mx.x, mn.y + sz.y * 0.45f),
                     withAlpha(IM_COL32_WHITE, 0.18f * ((col >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f), k,
                     ImDrawFlags_RoundCornersTop);
  } else if (name == "star") {
    star(d, c, rad, rad * 0.42f, col);
  } else if (name == "crosshair") {
    // At a side of 100 the lines are 6 wide and each arm runs from 12 to 50 pixels off centre,
    // leaving a gap around the dot.
    const float t = std::max(1.5f, s * 0.06f), g = s * 0.12f;
    d->AddLine(ImVec2(c.x - rad, c.y), ImVec2(c.x - g, c.y), col, t);
    d->AddLine(ImVec2(c.x + g, c.y), ImVec2(c.x + rad, c.y), col, t);
    d->AddLine(ImVec2(c.x, c.y - rad), ImVec2(c.x, c.y - g), col, t);
    d->AddLine(ImVec2(c.x, c.y + g), ImVec2(c.x, c.y + rad), col, t);
    d->AddCircleFilled(c, t * 0.8f, col);
  } else if (name == "heart") {
    // On a 100 by 100 square the lobes sit at x 30 and 70 with radius 24, so they overlap between
    // 46 and 54 and leave no gap above the triangle.
    d->AddCircleFilled(at(r, 0.3f, 0.36f), s * 0.24f, col);
    d->AddCircleFilled(at(r, 0.7f, 0.36f), s * 0.24f, col);
    d->AddTriangleFilled(at(r, 0.08f, 0.45f), at(r, 0.92f, 0.45f), at(r, 0.5f, 0.92f), col);
  } else if (name == "plus") {
    d->AddRectFilled(at(r, 0.38f, 0.1f), at(r, 0.62f, 0.9f), col, s * 0.05f);
    d->AddRectFilled(at(r, 0.1f, 0.38f), at(r, 0.9f, 0.62f), col, s * 0.05f);
  } else if (name == "shield") {
    d->AddRectFilled(at(r, 0.15f, 0.1f), at(r, 0.85f, 0.5f), col, s * 0.08f, ImDrawFlags_RoundCornersTop);
    d->AddTriangleFilled(at(r, 0.15f, 0.5f), at(r, 0.85f, 0.5f), at(r, 0.5f, 0.95f), col);
    d->AddRectFilled(at(r, 0.47f, 0.18f), at(r, 0.53f, 0.8f), shade(col, 0.7f));
  } else if (name == "bullet") {
    d->AddRectFilled(at(r, 0.36f, 0.35f), at(r, 0.64f, 0.9f), shade(col, 0.85f), s * 0.03f);
    d->AddCircleFilled(at(r, 0.5f, 0.35f), s * 0.14f, col);
    d->AddRectFilled(at(r, 0.33f, 0.82f), at(r, 0.67f, 0.92f), shade(col, 0.6f));
  } else if (name == "grenade") {
    d->AddCircleFilled(at(r, 0.5f, 0.6f), s * 0.34f, col, 0);
    d->AddRectFilled(at(r, 0.4f, 0.12f), at(r, 0.6f, 0.3f), shade(col, 0.7f), s * 0.03f);
    d->AddLine(at(r, 0.6f, 0.2f), at(r, 0.8f, 0.35f), shade(col, 0.7f), std::max(1.5f, s * 0.05f));
  } else if (name == "pause") {
    d->AddRectFilled(at(r, 0.25f, 0.2f), at(r, 0.42f, 0.8f), col, s * 0.03f);
    d->AddRectFilled(at(r, 0.58f, 0.2f), at(r, 0.75f, 0.8f), col, s * 0.03f);
  } else if (name == "play") {
    d->AddTriangleFilled(at(r, 0.28f, 0.18f), at(r, 0.82f, 0.5f), at(r, 0.28f, 0.82f), col);
  } else if (name == "gear") {
    // Eight shallow teeth, then a disc over the middle. The hub is a darker disc with the same
    // alpha, not a hole.
    star(d, c, rad, rad * 0.78f, col, 8);
    d->AddCircleFilled(c, rad * 0.72f, col, 0);
    d->AddCircleFilled(c, rad * 0.3f, shade(col, 0.35f), 0);
  } else if (name == "lock") {
    // The ring comes first so that the body covers its lower part and only the shackle shows.
    d->AddCircle(at(r, 0.5f, 0.4f), s * 0.2f, col, 0, std::max(2.0f, s * 0.08f));
    d->AddRectFilled(at(r, 0.22f, 0.42f), at(r, 0.78f, 0.9f), col, s * 0.06f);
    d->AddCircleFilled(at(r, 0.5f, 0.62f), s * 0.06f, shade(col, 0.3f));
  } else if (name == "coin") {
    // Painted from the outside in: the dark disc stays visible only as a rim around the face.
    d->AddCircleFilled(c, rad, shade(col, 0.75f), 0);
    d->AddCircleFilled(c, rad * 0.8f, col, 0);
    d->AddRectFilled(at(r, 0.45f, 0.3f), at(r, 0.55f, 0.7f), shade(col, 0.7f));
  } else if (name == "medal") {
    d->AddTriangleFilled(at(r, 0.3f, 0.05f), at(r, 0.5f, 0.05f), at(r, 0.45f, 0.5f), shade(col, 0.6f));
    d->AddTriangleFilled(at(r, 0.5f, 0.05f), at(r, 0.7f, 0.05f), at(r, 0.55f, 0.5f), shade(col, 0.6f));
    // Drawn after the ribbons to cover their lower ends: on a square the disc's top is at 0.36,
    // while the ribbons reach down to 0.5.
    d->AddCircleFilled(at(r, 0.5f, 0.66f), s * 0.3f, col, 0);
    star(d, at(r, 0.5f, 0.66f), s * 0.18f, s * 0.08f, shade(col, 0.7f));
  } else if (name == "check") {
    // The width is 14 at a side of 100; below about 14 pixels the minimum of 2 takes over.
    const float t = std::max(2.0f, s * 0.14f);
    d->AddLine(at(r, 0.15f, 0.55f), at(r, 0.4f, 0.8f), col, t);
    d->AddLine(at(r, 0.4f, 0.8f), at(r, 0.88f, 0.22f), col, t);
  } else if (name == "cross") {
    const float t = std::max(2.0f, s * 0.14f);
    d->AddLine(at(r, 0.2f, 0.2f), at(r, 0.8f, 0.8f), col, t);
    d->AddLine(at(r, 0.8f, 0.2f), at(r, 0.2f, 0.8f), col, t);
  } else if (name == "arrow_left") {
    arrow(d, r, 0, col);
  } else if (name == "arrow_right") {
    arrow(d, r, 1, col);
  } else if (name == "arrow_up") {
    arrow(d, r, 2, col);
  } else if (name == "arrow_down") {
    arrow(d, r, 3, col);
  } else if (name == "stick") {
    // Move-stick base: a translucent disc with a rim.
    d->AddCircleFilled(c, rad, withAlpha(col, 0.35f), 0);
    // For a radius of 50 the rim runs at 48.5 with width 2.5, so its outer edge, at 49.75, stays
    // inside the rectangle.
    d->AddCircle(c, rad * 0.97f, col, 0, std::max(1.5f, rad * 0.05f));
  } else if (name == "skull") {
    d->AddCircleFilled(at(r, 0.5f, 0.42f), s * 0.36f, col, 0);
    d->AddRectFilled(at(r, 0.3f, 0.6f), at(r, 0.7f, 0.9f), col, s * 0.06f);
    d->AddCircleFilled(at(r, 0.36f, 0.45f), s * 0.1f, IM_COL32(0, 0, 0, 200));
    d->AddCircleFilled(at(r, 0.64f, 0.45f), s * 0.1f, IM_COL32(0, 0, 0, 200));
  } else if (name == "diamond") {
    d->AddQuadFilled(at(r, 0.5f, 0.05f), at(r, 0.95f, 0.5f), at(r, 0.5f, 0.95f), at(r, 0.05f, 0.5f), col);
  } else if (name == "triangle") {
    d->AddTriangleFilled(at(r, 0.5f, 0.08f), at(r, 0.95f, 0.92f), at(r, 0.05f, 0.92f), col);
  } else if (name == "minimap") {
    d->AddCircleFilled(c, rad, col, 0);
    // Two faint rings at about one and two thirds of the radius, drawn over the disc; shade's
    // clamp keeps the strong brightening in range.
    d->AddCircle(c, rad * 0.66f, withAlpha(shade(col, 2.2f), 0.35f), 0, 1);
    d->AddCircle(c, rad * 0.33f, withAlpha(shade(col, 2.2f), 0.35f), 0, 1);
    d->AddCircle(c, rad, withAlpha(shade(col, 2.5f), 0.9f), 0, std::max(1.5f, rad * 0.04f));
  } else {
    // Remembered for the whole run, so a sprite drawn each frame logs once. The names are stored
    // as strings because a view may not outlive the caller's text.
    static std::vector<std::string> warned;
    if (std::find(warned.begin(), warned.end(), name) == warned.end()) {
      warned.emplace_back(name);
      Log::warning("UI: unknown sprite '" + std::string(name) + "'; drawing a plain rectangle");
    }
    d->AddRectFilled(mn, mx, col);
  }
}

}  // namespace eng
