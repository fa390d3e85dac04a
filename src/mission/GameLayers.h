#pragma once
// The game's 32 physics layers: each layer's number and name, and which pairs of layers never
// collide. Game code names a layer through this table (layers::Characters, layers::bit(...)),
// never by its number; content still writes numbers and bit masks ("layer": 13).
//
// Layers without a name here are free; content may use them, they collide with everything.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace layers {

enum Layer : int {
  Default = 0,          // scenery and props
  Breakable = 1,        // props that break when shot
  Hazards = 2,          // trigger volumes of hazards (mine spheres, gas, pits, ambushes): outside the
                        // bullet and sight masks, yet they sense the player and characters
  Weapon = 8,           // the weapon model, drawn by the weapon camera
  NoMarks = 9,          // surfaces that take no bullet marks
  SightBlocker = 10,    // in the characters' line of sight and firing mask; the weapon layer passes it
  Player = 11,          // the player's body
  BlastProof = 12,      // ignored by blasts
  Characters = 13,      // zombies, armed characters and their body parts, hostages, computers
  ScreenOverlay = 14,   // full-screen fades and flashes
  WaterSurface = 18,    // skipped by the ray that continues below a surface tagged "Water"
  PlayerLean = 20,      // the player's leaning collider
  Scope = 22,           // the weapon model while aiming through a scope (drawn by no camera)
  Bomber = 23,          // the suicide bomber
  HostageDummy = 24,    // a shot here only writes "Die Hostage" to the log
};

constexpr int kCount = 32;

// Bit of one layer in a layer mask.
constexpr uint32_t bit(int layer) { return 1u << (layer & 31); }

// Name of a layer ("" when the layer has no meaning of its own).
std::string_view name(int layer);

// The pairs of layers that never collide; every other pair collides. Every physics world the game
// makes starts from this matrix.
constexpr std::array<std::pair<Layer, Layer>, 7> kIgnoredPairs{{
    {Player, BlastProof},
    {BlastProof, BlastProof},
    {Weapon, Hazards},
    {Weapon, Characters},
    {Weapon, BlastProof},
    {Weapon, Player},
    {Weapon, SightBlocker},
}};

}  // namespace layers
