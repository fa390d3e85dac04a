#pragma once
// SIGTERM, SIGINT and SIGHUP end the run the way the player's quit does: the frame loop stops at
// the end of the current frame, then the profile's final commit and the report follow.
namespace torvane {

// Installs the handlers (before the window: the video library keeps handlers it finds in place).
void installQuitSignals();
// The signal that asked to quit, or 0.
int quitSignal();

}  // namespace torvane
