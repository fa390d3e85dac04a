/*
 * Draws a label as one or two text passes into the rectangle it is given, and lists its settings
 * and SetText in the class description.
 */
#include "platform/ui/UIText.h"

namespace eng {

TORVANE_REGISTER_COMPONENT(UIText)

void UIText::describe(ClassBuilder<UIText>& c) {
  c.field("text", &UIText::text, "text shown, UTF-8");
  c.field("color", &UIText::color, "text colour");
  c.field("fontSize", &UIText::fontSize, "glyph height").unit("canvas units").range(1, 400);
  c.field("alignment", &UIText::alignment, "upperLeft ... lowerRight");
  c.field("wrap", &UIText::wrap, "wrap lines at the rectangle's width");
  c.field("shadow", &UIText::shadow, "a soft dark copy under the glyphs, for legibility over the scene");
  c.op("SetText", &UIText::SetText);
}

void UIText::draw(UIPainter& p, const Rect& r) {
  if (text.empty() || color.a <= 0) return;
  const float px = fontSize * p.scale();
  if (shadow) {
    // At least one pixel: a 10 px glyph height gives 0.6, raised to 1, while 50 px gives 3. The
    // shadow is drawn first so that the glyphs cover it.
    const float o = std::max(1.0f, px * 0.06f);
    Rect s{r.min + Vec2(o), r.max + Vec2(o)};
    p.text(text, s, Color(0, 0, 0, 0.55f * color.a), px, alignment, wrap);
  }
  p.text(text, r, color, px, alignment, wrap);
}

}  // namespace eng
