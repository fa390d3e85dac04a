/*
 * Bakes one font into a bitmap and turns UTF-8 text into positioned glyph rectangles. The
 * constructor fills the bitmap and the character table once, and layout then reads them, taking
 * the text one code point at a time. Lines are shifted for alignment at the end, when the widest
 * one is known.
 */
#include "platform/render/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace eng {
namespace {
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFirst = 32, kCount = 224;

// Next code point of UTF-8 text; malformed bytes read as '?'.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  // The lead byte tells how many bytes follow: 0xC3 >> 5 is 6, so one, and 0xC3 0xA9 decodes to
  // 0xE9.
  int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) return '?';
  uint32_t cp = c & (0x3f >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that does not fit is not consumed, so it is read again as the start of the next
    // character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 2) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
  }
  return cp;
}
}  // namespace

const FontAtlas& FontAtlas::instance() {
  static const FontAtlas atlas;
  return atlas;
}

FontAtlas::FontAtlas() {
  std::ifstream in(kFontPath, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (ttf.empty()) {
    Log::error(std::string("FontAtlas: cannot read ") + kFontPath + "; text is not drawn");
    return;
  }
  bitmap_.assign(kWidth * kHeight, 0);
  std::vector<stbtt_bakedchar> baked(kCount);
  int rows = stbtt_BakeFontBitmap(ttf.data(), 0, kPixelHeight, bitmap_.data(), kWidth, kHeight, kFirst, kCount,
                                  baked.data());
  if (rows <= 0) Log::warning("FontAtlas: not every glyph fitted the atlas");
  stbtt_fontinfo info;
  if (stbtt_InitFont(&info, ttf.data(), 0)) {
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kPixelHeight);
    ascent_ = asc * scale;
  } else {
    ascent_ = kPixelHeight * 0.8f;
  }
  chars_.resize(kCount);
  for (int i = 0; i < kCount; ++i)
    chars_[i] = {baked[i].x0, baked[i].y0, baked[i].x1, baked[i].y1, baked[i].xoff, baked[i].yoff, baked[i].xadvance};
  ok_ = true;
}

TextLayout FontAtlas::layout(std::string_view text, int alignment, float lineSpacing) const {
  TextLayout out;
  if (!ok_) return out;
  std::vector<std::pair<size_t, float>> lineStarts;  // first quad index, line width (pixels)
  float x = 0;
  int line = 0;
  size_t lineFirst = 0;
  auto endLine = [&] {
    lineStarts.push_back({lineFirst, x});
    out.width = std::max(out.width, x / kPixelHeight);
    lineFirst = out.quads.size();
    x = 0;
    ++line;
  };
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = nextCodePoint(text, i);
    if (cp == '\n') {
      endLine();
      continue;
    }
    if (cp == '\r') continue;
    if (cp == '\t') cp = ' ';
    // Keeps the table index within 0..223.
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    const Baked& b = chars_[cp - kFirst];
    const float baseline = ascent_ + line * kPixelHeight * lineSpacing;
    // A glyph without width, such as the space, adds no quad but still moves x on.
    if (b.x1 > b.x0) {
      GlyphQuad q;
      // yoff counts downward from the baseline and layout y upward, hence the minus. With ascent_
      // 36, yoff -24 and a glyph 24 pixels high, y on the first line runs from -0.75 to -0.25.
      q.min = {(x + b.xoff) / kPixelHeight, -(baseline + b.yoff + (b.y1 - b.y0)) / kPixelHeight};
      q.max = {(x + b.xoff + (b.x1 - b.x0)) / kPixelHeight, -(baseline + b.yoff) / kPixelHeight};
      q.uvMin = {b.x0 / float(kWidth), b.y1 / float(kHeight)};
      q.uvMax = {b.x1 / float(kWidth), b.y0 / float(kHeight)};
      out.quads.push_back(q);
    }
    x += b.xadvance;
  }
  endLine();
  // Two lines at spacing 1.5 are 2.5 high; empty text still counts as one line.
  out.height = (line - 1) * lineSpacing + 1;
  // Per-line alignment within the widest line.
  for (size_t l = 0; l < lineStarts.size(); ++l) {
    const size_t end = l + 1 < lineStarts.size() ? lineStarts[l + 1].first : out.quads.size();
    const float w = lineStarts[l].second / kPixelHeight;
    const float shift = alignment == 1 ? (out.width - w) * 0.5f : alignment == 2 ? out.width - w : 0.0f;
    for (size_t q = lineStarts[l].first; q < end; ++q) {
      out.quads[q].min.x += shift;
      out.quads[q].max.x += shift;
    }
  }
  return out;
}

}  // namespace eng
