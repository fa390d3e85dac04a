#pragma once
// The built-in procedural sprites (no image files exist): shapes drawn with draw-list primitives to
// fill a rectangle. Names: rect, rounded, circle, ring, bar, star, crosshair, heart, plus, shield,
// bullet, grenade, pause, play, gear, lock, coin, medal, check, cross, arrow_left, arrow_right,
// arrow_up, arrow_down, stick, skull, diamond, triangle, panel, minimap.
#include <string_view>
#include <vector>

struct ImDrawList;

namespace eng {

struct Rect;
struct Color;

class SpriteSet {
 public:
  static bool has(std::string_view name);
  static const std::vector<const char*>& names();
  // Draws the sprite; an unknown name draws a plain rectangle (and logs once).
  static void draw(ImDrawList* list, std::string_view name, const Rect& r, unsigned colour);
};

}  // namespace eng
