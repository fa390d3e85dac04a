#pragma once
// The built-in bot (`--autoplay`). It plays only through the touch-control layer — the same named
// buttons and axes a player's fingers, mouse or gamepad drive — and never calls game code. It reads
// the scene like a player reads the screen: where it stands, where it looks, where enemies are, the
// ammunition counters. Each frame it skips the intro when a skip button shows, picks the nearest
// living enemy, walks toward it along the navmesh, takes the gun that suits the fight, aims with
// seeded human-like error (held within the enemy's body, and below the mark by the kick it has
// learned the gun gives), fires, reloads, and gives up with a report line when stuck.
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace torvane {

struct BotTuning {
  float engageRange = 28;        // metres: closer than this with a clear line of sight, it shoots
  float shotgunRange = 10;       // metres: with a shotgun it walks up this close before it shoots
  float backOffDistance = 6;     // metres: an enemy in sight this close makes it step back
  float aimErrorDegrees = 2.5f;  // spread of the aim point it settles on, shrinking while it holds
  float fireCone = 4;            // degrees: fires when the aim is this close
  float lookGain = 0.35f;        // share of the aim error corrected each frame
  float maxLookPerFrame = 12;    // degrees per frame
  float stuckSeconds = 6;        // no progress for this long: try to get free
  float passOverSeconds = 15;    // no progress on one enemy for this long: try the others first
  float passOverFor = 30;        // seconds an enemy so passed over is left alone
  float giveUpSeconds = 40;      // no progress (no kill, no approach) for this long: give up
};

void installAutoplayBot(eng::Engine& engine, uint64_t seed, BotTuning tuning = {});
// "playing", "stuck" (gave up) or "idle" (nothing to do); also in the report as bot.status.
const std::string& botStatus();

}  // namespace torvane
