#include "app/Modules.h"

#include <cstdio>

#include "app/ProfileCommand.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/anim/AnimModule.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/StoreModule.h"
#include "platform/tween/Tween.h"
#include "profile/PlayerPref.h"

namespace torvane {

void registerContentChecks() {}

bool installModules(eng::Engine& engine, const Options& o) {
  // A damaged profile is moved aside by open() itself; a locked or unreadable one leaves the run
  // in memory, which loses nothing stored.
  eng::ProfileStore::open(eng::ProfileStore::defaultPath(o.profilePath));
  eng::installStoreModule(engine);
  eng::installPhysicsModule(engine);
  eng::installNavModule(engine);
  eng::installTweenModule(engine);
  eng::installAnimModule(engine);
  return true;
}

bool prepareRun(const Options& o) {
  if (o.mission) {
    // As the level selection would: the mission number and the content to build travel together.
    PlayerPref::MissionNo = *o.mission;
    PlayerPref::LevelNo = *o.mission;
  }
  return true;
}

bool runFinished() { return false; }

std::string currentOutcome(const std::string& fallback) { return fallback; }

nlohmann::json profileAsJson() {
  nlohmann::json p = nlohmann::json::object();
  for (const auto& e : eng::ProfileStore::all()) {
    switch (e.type) {
      case eng::StoreType::Int: p[e.key] = e.intValue; break;
      case eng::StoreType::Float: p[e.key] = e.floatValue; break;
      case eng::StoreType::String: p[e.key] = e.stringValue; break;
    }
  }
  return p;
}

int runProfileSubcommand(const Options& o) {
  return runProfileCommand(o.commandArgs, eng::ProfileStore::defaultPath(o.profilePath));
}

void shutdownModules() { eng::ProfileStore::close(); }

}  // namespace torvane
