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
};

}  // namespace eng
