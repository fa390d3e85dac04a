/*
 * Translates widget drawing into ImGui draw list calls in screen pixels. Shapes and text pass
 * their colour through col, which applies the inherited panel opacity, so a fading panel fades
 * everything drawn with this painter. Partly filled sprites are clipped or drawn as a pie, and
 * text is broken and aligned line by line.
 */
#include "platform/ui/UIPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/ImGuiLayer.h"
#include "platform/ui/SpriteSet.h"

namespace eng {
namespace {
ImVec2 iv(Vec2 v) {
  return ImVec2(v.x, v.y);
}
}  // namespace

unsigned UIPainter::col(Color c) const {
  // Clamps first, since casting a negative float to unsigned is undefined, then rounds to nearest:
  // 0.5 gives 128.
  auto u = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(u(c.r), u(c.g), u(c.b), u(c.a * alpha_));
}

void UIPainter::rect(const Rect& r, Color c, float rounding) {
  list_->AddRectFilled(iv(r.min), iv(r.max), col(c), rounding);
}

void UIPainter::rectOutline(const Rect& r, Color c, float t, float rounding) {
  list_->AddRect(iv(r.min), iv(r.max), col(c), rounding, 0, t);
}

void UIPainter::circle(Vec2 center, float radius, Color c) {
  // Zero segments lets ImGui choose the count from the radius.
  list_->AddCircleFilled(iv(center), radius, col(c), 0);
}

void UIPainter::ring(Vec2 center, float radius, Color c, float t) {
  list_->AddCircle(iv(center), radius, col(c), 0, t);
}

void UIPainter::line(Vec2 a, Vec2 b, Color c, float t) {
  list_->AddLine(iv(a), iv(b), col(c), t);
}

void UIPainter::triangle(Vec2 a, Vec2 b, Vec2 c, Color colour) {
  list_->AddTriangleFilled(iv(a), iv(b), iv(c), col(colour));
}

void UIPainter::pushClip(const Rect& r) {
  // The true flag intersects with the clip already in force, so nested clips can only shrink. Each
  // push needs its popClip.
  list_->PushClipRect(iv(r.min), iv(r.max), true);
}
void UIPainter::popClip() {
  list_->PopClipRect();
}

void UIPainter::sprite(std::string_view name, const Rect& r, Color c, float fill, FillMethod method,
                       bool fromEnd) {
  if (fill <= 0 || r.size().x <= 0 || r.size().y <= 0) return;
  const unsigned colour = col(c);
  if (fill >= 1) {
    SpriteSet::draw(list_, name, r, colour);
    return;
  }
  // The pie is a flat colour in the largest circle that fits; the sprite name has no effect here.
  if (method == FillMethod::Radial) {
    // A pie from 12 o'clock, clockwise (counter-clockwise from the end).
    const Vec2 ctr = r.center();
    const float rad = std::min(r.size().x, r.size().y) * 0.5f;
    // With y down, -90 degrees points up and growing angles run clockwise. A fill of 0.25 covers
    // -90 to 0 degrees, or -180 to -90 from the end; the arc's ends are swapped there so that its
    // angles still ascend.
    const float a0 = -math::kPi / 2;
    const float sweep = 2 * math::kPi * fill * (fromEnd ? -1.0f : 1.0f);
    list_->PathLineTo(iv(ctr));
    list_->PathArcTo(iv(ctr), rad, fromEnd ? a0 + sweep : a0, fromEnd ? a0 : a0 + sweep,
                     std::max(8, static_cast<int>(48 * fill)));
    list_->PathFillConvex(colour);
    return;
  }
  // The sprite is drawn at full size under a clip, so its shape isn't squeezed. At width 200 and
  // fill 0.25, the left 50 pixels show, or the right 50 from the end.
  Rect clip = r;
  if (method == FillMethod::Horizontal) {
    const float w = r.size().x * fill;
    if (fromEnd)
      clip.min.x = r.max.x - w;
    else
      clip.max.x = r.min.x + w;
  } else {
    const float h = r.size().y * fill;
    // Vertical bars fill upward from the bottom unless from the end (the top).
    if (fromEnd)
      clip.max.y = r.min.y + h;
    else
      clip.min.y = r.max.y - h;
  }
  pushClip(clip);
  SpriteSet::draw(list_, name, r, colour);
  popClip();
}

Vec2 UIPainter::measure(std::string_view s, float sizePx, float wrapWidth) const {
  ImFont* f = ImGuiLayer::instance().font(sizePx);
  if (!f) return Vec2(0);
  const ImVec2 v = f->CalcTextSizeA(sizePx, 1e9f, wrapWidth, s.data(), s.data() + s.size());
  return {v.x, v.y};
}

void UIPainter::text(std::string_view s, const Rect& r, Color c, float sizePx, TextAlign align, bool wrap) {
  ImFont* f = ImGuiLayer::instance().font(sizePx);
  if (!f || s.empty() || sizePx <= 0) return;
  // At least 1, because a wrap width of 0 means no wrapping.
  const float wrapW = wrap ? std::max(1.0f, r.size().x) : 0.0f;
  const int a = static_cast<int>(align);
  // Relies on TextAlign listing its values row by row: LowerCenter is 7, so column 1 and row 2.
  const int col3 = a % 3, row3 = a / 3;
  const Vec2 total = measure(s, sizePx, wrapW);
  float y = r.min.y;
  if (row3 == 1) y = r.center().y - total.y / 2;
  if (row3 == 2) y = r.max.y - total.y;
  const unsigned colour = col(c);
  // Line by line so that each line is aligned on its own.
  const char* p = s.data();
  const char* end = s.data() + s.size();
  const float lineH = sizePx;
  while (p < end) {
    const char* lineEnd = p;
    if (wrap) {
      lineEnd = f->CalcWordWrapPositionA(sizePx / f->FontSize, p, end, wrapW);
      // Takes at least one byte, or a very narrow rectangle would loop forever.
      if (lineEnd == p) ++lineEnd;
    }
    const char* nl = static_cast<const char*>(memchr(p, '\n', end - p));
    // A newline before the wrap point ends the line early; without wrapping, the line runs to the
    // newline or the end.
    if (!wrap || (nl && nl < lineEnd)) lineEnd = nl ? nl : end;
    const ImVec2 lw = f->CalcTextSizeA(sizePx, 1e9f, 0, p, lineEnd);
    float x = r.min.x;
    if (col3 == 1) x = r.center().x - lw.x / 2;
    if (col3 == 2) x = r.max.x - lw.x;
    list_->AddText(f, sizePx, ImVec2(std::floor(x), std::floor(y)), colour, p, lineEnd);
    y += lineH;
    p = lineEnd;
    // Drops the spaces at a wrap but at most one newline, so "a\n\nb" keeps its blank line.
    while (p < end && (*p == '\n' || (wrap && *p == ' '))) {
      if (*p == '\n') {
        ++p;
        break;
      }
      ++p;
    }
  }
}

}  // namespace eng
