#pragma once
// DejaVu Sans baked into a single-channel atlas with stb_truetype (Latin-1), and text layout into
// glyph quads. Layout units: one line height = 1, x to the right, y up, the first line's top at 0.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct GlyphQuad {
  Vec2 min, max;      // layout units
  Vec2 uvMin, uvMax;  // atlas texture coordinates (v from the top row of the bitmap)
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float width = 0;   // widest line, layout units
  float height = 0;  // lines * spacing, layout units
};

class FontAtlas {
 public:
  static constexpr int kWidth = 1024, kHeight = 512;
  static constexpr float kPixelHeight = 48;

  // The shared atlas, loaded on first use; ok() is false (and text draws nothing) without the font.
  static const FontAtlas& instance();
  bool ok() const { return ok_; }
  const std::vector<uint8_t>& bitmap() const { return bitmap_; }  // kWidth * kHeight, top row first

  // alignment: 0 left, 1 centre, 2 right (per line, within the widest line).
  TextLayout layout(std::string_view utf8, int alignment, float lineSpacing) const;

 private:
  FontAtlas();
  bool ok_ = false;
  std::vector<uint8_t> bitmap_;
  struct Baked {
    unsigned short x0, y0, x1, y1;
    float xoff, yoff, xadvance;
  };
  std::vector<Baked> chars_;  // code points 32..255
  float ascent_ = 0;
};

}  // namespace eng
