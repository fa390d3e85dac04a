#pragma once
// Tileable textures made by code at start-up (no image files ship with the game). RGBA8, square.
#include <cstdint>
#include <vector>

#include "platform/render/Material.h"

namespace eng {

class ProceduralTexture {
 public:
  static constexpr int kSize = 256;  // pixels per side
  // kSize * kSize * 4 bytes, rows from the bottom. Deterministic.
  static std::vector<uint8_t> generate(TextureKind kind);
  // Single-channel masks for sprites and overlays (size * size bytes).
  static std::vector<uint8_t> softDisc(int size);
  static std::vector<uint8_t> ring(int size);
  static std::vector<uint8_t> vignette(int size);

  // The mip chain of an image of `channels` bytes a pixel, level 0 first, down to 1 x 1: each level
  // the mean of 2 x 2 texels of the one above (the edge texel repeats where a side is odd). Made on
  // the CPU so that a start does not wait on the driver building mipmaps.
  struct Level {
    int width, height;
    std::vector<uint8_t> pixels;
  };
  static std::vector<Level> mipChain(std::vector<uint8_t> base, int width, int height, int channels);
};

}  // namespace eng
