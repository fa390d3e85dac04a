#pragma once
// Where the frame's time goes, for the player and for tools: `--timings` profiles the whole run
// and puts the mean and 95th percentile of every section in the report; in a window F4 toggles
// an overlay of the same figures, with the draw calls and triangles of the frame.
#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace torvane {

void installFrameTimings(eng::Engine& engine, bool profileWholeRun);
// The report's "timings" block (null when nothing was profiled).
nlohmann::json frameTimingsReport();

}  // namespace torvane
