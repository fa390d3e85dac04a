#pragma once
// Recording and replaying a run (--record FILE, --replay FILE).
//
// A record is JSON lines. The first holds what the run started from: the seed, the content
// version, the mission or scene, the window size and every stored profile value. Then one line per
// frame with every input the game consumed in it: the frame step, the audio clock, the raw device
// events, the touch-control layer's merged buttons and axes (when they changed), host messages,
// and the clicks and operation calls of scripts and the bot. Once a second of the run a check line
// holds a hash of the game state (StateDigest) and the per-object hashes that changed since the
// last one. The last line gives the outcome.
//
// A replay starts from the recorded profile, in memory (the player's own profile is not touched),
// feeds every frame back in place of the devices, scripts and bot, and compares the state at every
// check: the first difference stops the run with the second and the object (or report figure)
// named, and the process exits with status 1.
#include <string>

namespace eng {
class Engine;
}

namespace torvane {

struct Options;
struct ScenarioEvent;

// Before the engine starts: reads the record given by --replay and takes over the options it fixes
// (seed, mission or scene, intro skip, frame count). Returns an error line, or empty.
std::string prepareReplay(Options& o);
// Once the modules are installed: starts the recorder (--record) or the replayer (--replay).
// False (with a message on stderr) when the record file cannot be written.
bool installRecording(eng::Engine& engine, const Options& o);

bool replaying();
// The replayer's step for the next frame (which it then plays), else `dt` unchanged.
double replayStep(double dt);
// Every recorded frame has been played, or the replay diverged.
bool replayFinished();
// The outcome the recorded run ended with (replays), else `fallback`.
std::string replayOutcome(const std::string& fallback);
// A script's "call" line as it runs, so that a record holds it.
void noteScenarioCall(const ScenarioEvent& e);
// At the end of the run: writes the record's last line (recording), puts "replay.*" fields in the
// run report (replay) and returns the exit status the recording part asks for (1 when a replay
// diverged or was cut short).
int finishRecording(const std::string& outcome);

}  // namespace torvane
