#pragma once
// Drawing helpers for widgets, in screen pixels, on the UI's draw list (Dear ImGui underneath).
// Exists only while the UI draws (not in a headless run unless drawing was asked for).
#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/UIRect.h"

struct ImDrawList;
struct ImFont;

namespace eng {

enum class FillMethod { Horizontal, Vertical, Radial };
enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class UIPainter {
 public:
  UIPainter(ImDrawList* list, float scale) : list_(list), scale_(scale) {}
  float scale() const { return scale_; }  // pixels per canvas unit
  float alpha() const { return alpha_; }  // opacity inherited from fading panels
  void setAlpha(float a) { alpha_ = a; }

  // A sprite of the built-in procedural set (see SpriteSet.h) filling `r`, cut to `fill` (0..1).
  void sprite(std::string_view name, const Rect& r, Color c, float fill = 1,
              FillMethod method = FillMethod::Horizontal, bool fromEnd = false);
  void rect(const Rect& r, Color c, float roundingPx = 0);
  void rectOutline(const Rect& r, Color c, float thicknessPx, float roundingPx = 0);
  void circle(Vec2 center, float radiusPx, Color c);
  void ring(Vec2 center, float radiusPx, Color c, float thicknessPx);
  void line(Vec2 a, Vec2 b, Color c, float thicknessPx);
  void triangle(Vec2 a, Vec2 b, Vec2 c, Color col);
  // Text in `r`; sizePx is the glyph height in pixels. Newlines break lines; `wrap` wraps at r's width.
  void text(std::string_view s, const Rect& r, Color c, float sizePx, TextAlign align, bool wrap = false);
  Vec2 measure(std::string_view s, float sizePx, float wrapWidth = 0) const;
  void pushClip(const Rect& r);
  void popClip();
  ImDrawList* drawList() const { return list_; }

 private:
  unsigned col(Color c) const;
  ImDrawList* list_;
  float scale_;
  float alpha_ = 1;
};

}  // namespace eng

#include "platform/core/Reflection.h"
TORVANE_ENUM(eng::FillMethod, "horizontal", "vertical", "radial")
TORVANE_ENUM(eng::TextAlign, "upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
             "middleRight", "lowerLeft", "lowerCenter", "lowerRight")
