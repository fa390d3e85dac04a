#pragma once
// Wiring of the engine modules and the game into one run of the executable.
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/CommandLine.h"

namespace eng {
class Engine;
struct ContentError;
}

namespace torvane {

// Registers the data files that `check-content` validates.
void registerContentChecks();
// Registers the check that builds every mission and bakes its navmesh (check-content only: the
// test programs' content check leaves it out); installs the modules it needs into `engine`. The
// problems of the `pending` missions go to `onPending` instead of the errors.
void registerMissionChecks(eng::Engine& engine, const std::vector<int>& pending,
                           std::function<void(int mission, const eng::ContentError&)> onPending);
// Installs the engine modules (store, physics, navigation, rendering, audio, UI, ...) for this run.
bool installModules(eng::Engine& engine, const Options& o);
// Applies the run's choices (mission, intro skip, bot, scenario script) before the first scene loads.
bool prepareRun(const Options& o);
// True once the run has reached its natural end (a finished scenario script, the bot's mission over).
bool runFinished();
// The report's outcome: the mission's when one ran, else `fallback`.
std::string currentOutcome(const std::string& fallback);
nlohmann::json profileAsJson();
int runProfileSubcommand(const Options& o);
void shutdownModules();

}  // namespace torvane
