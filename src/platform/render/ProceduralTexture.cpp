/*
 * Computes tileable surface colours, single-channel masks and mip levels on the CPU. For each
 * pixel centre generate() asks texel() for a colour, which toByte() turns into bytes; texel()
 * shades its patterns with fbm(), which adds octaves of valueNoise(), which in turn blends
 * hash01() values at lattice corners. Lattice indices wrap at the period, so noise sampled over a
 * whole tile meets itself at the edges. Nothing is kept between calls, so the same arguments give
 * the same bytes.
 */
#include "platform/render/ProceduralTexture.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Works in unsigned arithmetic, where overflow wraps by definition; the same products on signed
// ints would be undefined.
uint32_t hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps the low 24 bits, which a float holds exactly, and divides by 2^24 - 1, so both 0 and 1 can
// come out.
float hash01(int x, int y, uint32_t seed) { return (hash(x, y, seed) & 0xffffff) / 16777215.0f; }

// Value noise with period `period` cells, so it tiles.
float valueNoise(float x, float y, int period, uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  // The second modulo handles negative indices, since % keeps the sign: with period 8, -1 becomes
  // 7, and 8 becomes 0.
  auto at = [&](int i, int j) { return hash01(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  // Smoothstep weights have zero slope at both ends, so neighbouring cells join without a crease;
  // 0.25 becomes 0.15625.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise in 0..1 over one tile (u, v in 0..1).
float fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    // Coordinates and period grow together, so each octave still wraps at the tile edge. The seed
    // step gives each octave its own lattice values.
    sum += amp * valueNoise(u * period, v * period, period, seed + o * 101);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  // Dividing by the summed amplitudes restores the 0..1 range: three octaves add up to 0.875. At
  // least one octave is needed, or this is 0 / 0.
  return sum / norm;
}

struct RGB {
  float r, g, b;
};
RGB mix(RGB a, RGB b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
RGB scale(RGB a, float s) { return {a.r * s, a.g * s, a.b * s}; }

RGB texel(TextureKind kind, float u, float v) {
  switch (kind) {
    case TextureKind::None: return {1, 1, 1};
    case TextureKind::Noise: {
      float n = fbm(u, v, 8, 5, 1);
      return scale({1, 1, 1}, 0.7f + 0.3f * n);
    }
    case TextureKind::Checker: {
      // Gives 2 x 2 squares per tile: u 0.75, v 0.25 makes 1 + 0, which is odd and so dark.
      bool odd = (static_cast<int>(u * 2) + static_cast<int>(v * 2)) & 1;
      float n = fbm(u, v, 16, 3, 2);
      return scale({1, 1, 1}, (odd ? 0.62f : 0.95f) + 0.06f * n);
    }
    case TextureKind::Stripes: {
      // Four whole waves over v, so the stripes meet at the tile edge.
      float s = 0.5f + 0.5f * std::sin(v * 4 * 2 * math::kPi);
      float n = fbm(u, v, 8, 3, 3);
      // The clamp flattens the sine into bands: s below 0.1875 gives 0 and above 0.8125 gives 1,
      // with a short ramp between.
      return scale({1, 1, 1}, 0.68f + 0.25f * std::clamp(s * 1.6f - 0.3f, 0.0f, 1.0f) + 0.07f * n);
    }
    case TextureKind::Bricks: {
      const int rows = 4, cols = 2;
      float fy = v * rows;
      int row = static_cast<int>(fy);
      // Odd rows shift by half a brick. The row count must stay even for the bond to continue
      // across the top edge.
      float fx = u * cols + (row & 1) * 0.5f;
      int col = static_cast<int>(std::floor(fx));
      float lx = fx - col, ly = fy - row;
      const float mortarX = 0.035f, mortarY = 0.07f;
      float n = fbm(u, v, 16, 4, 4);
      // Mortar lies on the low edges only; the next brick supplies the other side. Both widths
      // come to 0.0175 of the tile (0.035 / 2 and 0.07 / 4).
      if (lx < mortarX || ly < mortarY) return scale({0.78f, 0.75f, 0.70f}, 0.85f + 0.15f * n);
      // Wrapping the column gives a brick cut by the tile edge one tone: in an odd row u 0.9 makes
      // fx 2.3, column 2, which wraps to 0.
      float tone = hash01(((col % cols) + cols) % cols, row, 5);
      RGB brick = mix({0.62f, 0.27f, 0.20f}, {0.75f, 0.40f, 0.28f}, tone);
      return scale(brick, 0.8f + 0.25f * n);
    }
    case TextureKind::Planks: {
      const int planks = 4;
      int p = static_cast<int>(v * planks);
      float lv = v * planks - p;
      float grain = fbm(u * 1.0f + p * 0.37f, v * 0.25f, 4, 4, 6);
      // u * 8 advances the sine by four whole turns, so the rings meet at the u edge; p shifts
      // each plank by a further half turn.
      float rings = 0.5f + 0.5f * std::sin((u * 8 + grain * 6 + p) * 2 * math::kPi * 0.5f);
      RGB wood = mix({0.45f, 0.30f, 0.18f}, {0.62f, 0.45f, 0.28f}, 0.6f * rings + 0.4f * hash01(p, 0, 7));
      if (lv < 0.04f || lv > 0.96f) wood = scale(wood, 0.45f);
      return wood;
    }
    case TextureKind::Grass: {
      float n = fbm(u, v, 8, 5, 8), blades = fbm(u, v, 64, 2, 9);
      RGB g = mix({0.26f, 0.42f, 0.16f}, {0.42f, 0.58f, 0.24f}, n);
      return scale(g, 0.8f + 0.35f * blades);
    }
    case TextureKind::Dirt: {
      float n = fbm(u, v, 8, 5, 10), pebbles = fbm(u, v, 32, 2, 11);
      RGB d = mix({0.40f, 0.31f, 0.22f}, {0.56f, 0.45f, 0.33f}, n);
      // The gain starts at exactly 1 on the threshold, so pebbles have no hard rim; 0.84 gives
      // 1.15.
      if (pebbles > 0.74f) d = scale(d, 1.0f + (pebbles - 0.74f) * 1.5f);
      return d;
    }
    case TextureKind::Metal: {
      float brushed = fbm(u * 0.1f, v, 2, 1, 12) * 0.5f + fbm(u, v * 32, 64, 2, 13) * 0.5f;
      float spots = fbm(u, v, 4, 4, 14);
      RGB m = scale({0.78f, 0.80f, 0.83f}, 0.8f + 0.2f * brushed);
      // The blend starts at 0 on the threshold and grows with the noise: spots of 0.88 mixes in
      // half of the brown.
      if (spots > 0.68f) m = mix(m, {0.55f, 0.38f, 0.25f}, (spots - 0.68f) * 2.5f);
      return m;
    }
    case TextureKind::Concrete: {
      // At 256 pixels a side, each pixel gets its own pore value, and roughly 3 in 100 exceed
      // 0.97.
      float n = fbm(u, v, 8, 6, 15), pores = hash01(static_cast<int>(u * 256), static_cast<int>(v * 256), 16);
      float c = 0.72f + 0.2f * n - (pores > 0.97f ? 0.2f : 0.0f);
      return {c, c * 0.99f, c * 0.96f};
    }
    case TextureKind::Tiles: {
      const int n = 4;
      float lx = u * n - std::floor(u * n), ly = v * n - std::floor(v * n);
      float noise = fbm(u, v, 16, 3, 17);
      if (lx < 0.04f || ly < 0.04f) return {0.55f, 0.55f, 0.55f};
      float tone = hash01(static_cast<int>(u * n), static_cast<int>(v * n), 18);
      return scale({0.92f, 0.92f, 0.9f}, 0.85f + 0.1f * tone + 0.05f * noise);
    }
    case TextureKind::Camo: {
      float a = fbm(u, v, 4, 3, 19), b = fbm(u, v, 4, 3, 20);
      // The first patch wins where both thresholds are passed, so the order of these tests shapes
      // the pattern.
      if (a > 0.58f) return {0.25f, 0.22f, 0.15f};
      if (b > 0.55f) return {0.45f, 0.42f, 0.28f};
      return {0.30f, 0.38f, 0.20f};
    }
  }
  // Every case returns, so only a kind without a case gets here, and it comes out white.
  return {1, 1, 1};
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

std::vector<uint8_t> ProceduralTexture::generate(TextureKind kind) {
  std::vector<uint8_t> px(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Sampling at pixel centres keeps u and v strictly between 0 and 1, so cell indices such as
      // v * 4 stay at 3 or less.
      RGB c = texel(kind, (x + 0.5f) / kSize, (y + 0.5f) / kSize);
      uint8_t* p = &px[(y * kSize + x) * 4];
      p[0] = toByte(c.r);
      p[1] = toByte(c.g);
      p[2] = toByte(c.b);
      p[3] = 255;
    }
  return px;
}

// Opacity eases from 1 at the centre to 0 at radius 1, the middle of each side; the corners lie
// beyond that and clamp to 0.
std::vector<uint8_t> ProceduralTexture::softDisc(int size) {
  std::vector<uint8_t> px(size * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(1 - r, 0.0f, 1.0f);
      px[y * size + x] = toByte(a * a * (3 - 2 * a));
    }
  return px;
}

std::vector<uint8_t> ProceduralTexture::ring(int size) {
  std::vector<uint8_t> px(size * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // Peaks at radius 0.8 and reaches 0 a twelfth to either side, so the band runs from about
      // 0.717 to 0.883.
      float a = std::clamp(1 - std::abs(r - 0.8f) * 12, 0.0f, 1.0f);
      px[y * size + x] = toByte(a);
    }
  return px;
}

std::vector<uint8_t> ProceduralTexture::vignette(int size) {
  std::vector<uint8_t> px(size * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      // Dividing by the corner distance puts radius 1 at the corners. The middle of a side is then
      // at 0.707 and ends up near 0.48, while anything within 0.25 stays 0.
      float r = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);
      float a = std::clamp((r - 0.25f) / 0.75f, 0.0f, 1.0f);
      px[y * size + x] = toByte(std::pow(a, 1.5f));
    }
  return px;
}

// Expects width and height of at least 1 and a base of width * height * channels bytes; it takes
// over that buffer as level 0. A 256 x 256 image yields nine levels.
std::vector<ProceduralTexture::Level> ProceduralTexture::mipChain(std::vector<uint8_t> base, int width, int height,
                                                                 int channels) {
  std::vector<Level> levels;
  levels.push_back({width, height, std::move(base)});
  while (levels.back().width > 1 || levels.back().height > 1) {
    // Refers into levels, so it must not be used after the push_back below, which may move the
    // elements.
    const Level& up = levels.back();
    const int w = std::max(1, up.width / 2), h = std::max(1, up.height / 2);
    Level next{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * channels)};
    for (int y = 0; y < h; ++y) {
      // Once a side is down to 1, both samples fall on index 0 and the other side goes on halving:
      // 4 x 1, 2 x 1, 1 x 1.
      const int y0 = std::min(2 * y, up.height - 1), y1 = std::min(2 * y + 1, up.height - 1);
      for (int x = 0; x < w; ++x) {
        const int x0 = std::min(2 * x, up.width - 1), x1 = std::min(2 * x + 1, up.width - 1);
        for (int c = 0; c < channels; ++c) {
          auto at = [&](int i, int j) { return up.pixels[(static_cast<size_t>(j) * up.width + i) * channels + c]; };
          const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
          // Adding 2 rounds to nearest: a sum of 10 gives 3 instead of 2.
          next.pixels[(static_cast<size_t>(y) * w + x) * channels + c] = static_cast<uint8_t>((sum + 2) / 4);
        }
      }
    }
    levels.push_back(std::move(next));
  }
  return levels;
}

}  // namespace eng
