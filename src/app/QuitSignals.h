#pragma once
// SIGTERM, SIGINT and SIGHUP end the run the way the player's quit does: the frame loop stops at
// the end of the current frame, then the profile's final commit and the report follow.
namespace torvane {

// Installs the handlers (call after the window exists: the video library installs its own).
void installQuitSignals();
// The signal that asked to quit, or 0.
int quitSignal();

}  // namespace torvane
