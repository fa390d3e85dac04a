#include "app/Modules.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"

namespace torvane {

void registerContentChecks() {}

bool installModules(eng::Engine&, const Options&) { return true; }

bool prepareRun(const Options&) { return true; }

bool runFinished() { return false; }

std::string currentOutcome(const std::string& fallback) { return fallback; }

nlohmann::json profileAsJson() { return nlohmann::json::object(); }

int runProfileSubcommand(const Options&) {
  std::fprintf(stderr, "torvane: the profile store is not built in\n");
  return 2;
}

void shutdownModules() {}

}  // namespace torvane
