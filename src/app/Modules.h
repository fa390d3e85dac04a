#pragma once
// Wiring of the engine modules and the game into one run of the executable.
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"

namespace eng {
class Engine;
}

namespace torvane {

// Registers the data files that `check-content` validates.
void registerContentChecks();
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
