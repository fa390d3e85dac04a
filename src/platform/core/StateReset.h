#pragma once
// The process-wide state a fresh run starts from, reset in one call. Whatever keeps state beyond an
// Engine's lifetime (the world, delayed calls, time, random, content cache, the report, the log,
// the profile store, navigation, the game's own process-wide values) registers its reset here, in
// the file that owns the state; every test fixture calls resetProcessState() before it builds.
namespace eng {

// Adds a reset; returns true so that it can initialise a namespace-scope constant:
//   [[maybe_unused]] const bool kReset = eng::addStateReset([] { Thing::reset(); });
bool addStateReset(void (*reset)());

// Destroys every object and pending call, then runs every registered reset (in registration order)
// and restores the clock, the random generator (seed 0) and the content folder's default.
void resetProcessState();

}  // namespace eng
