#include "mission/GameLayers.h"

#include "platform/physics/Physics.h"

namespace layers {

namespace {
constexpr std::array<std::string_view, kCount> kNames = [] {
  std::array<std::string_view, kCount> n{};
  n[Default] = "Default";
  n[Breakable] = "Breakable";
  n[Hazards] = "Hazards";
  n[Weapon] = "Weapon";
  n[NoMarks] = "NoMarks";
  n[SightBlocker] = "SightBlocker";
  n[Player] = "Player";
  n[BlastProof] = "BlastProof";
  n[Characters] = "Characters";
  n[ScreenOverlay] = "ScreenOverlay";
  n[WaterSurface] = "WaterSurface";
  n[PlayerLean] = "PlayerLean";
  n[Scope] = "Scope";
  n[Bomber] = "Bomber";
  n[HostageDummy] = "HostageDummy";
  return n;
}();
}  // namespace

std::string_view name(int layer) { return layer >= 0 && layer < kCount ? kNames[layer] : std::string_view{}; }

void applyCollisionMatrix() {
  for (int a = 0; a < kCount; ++a)
    for (int b = a; b < kCount; ++b) {
      bool ignored = false;
      for (const auto& [x, y] : kIgnoredPairs) ignored |= (x == a && y == b) || (x == b && y == a);
      eng::Physics::ignoreLayerCollision(a, b, ignored);
    }
}

}  // namespace layers
