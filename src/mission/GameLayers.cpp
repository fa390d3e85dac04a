/*
 * Builds the layer name table at compile time, answers lookups from it, and hands the ignored
 * collision pairs to the physics engine during static initialization, so no game code has to call
 * a setup function.
 */
#include "mission/GameLayers.h"

#include <vector>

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

// Out-of-range numbers and unnamed layers both give an empty view.
std::string_view name(int layer) { return layer >= 0 && layer < kCount ? kNames[layer] : std::string_view{}; }

namespace {
// Exists only for its initializer's side effect.
[[maybe_unused]] const bool kMatrix = [] {
  std::vector<std::pair<int, int>> pairs(kIgnoredPairs.begin(), kIgnoredPairs.end());
  eng::Physics::setProjectIgnoredLayerPairs(std::move(pairs));
  return true;
}();
}  // namespace

}  // namespace layers
