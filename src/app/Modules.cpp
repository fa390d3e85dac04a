#include "app/Modules.h"

#include <cstdio>

#include "app/AutoplayBot.h"
#include "app/BotCampaign.h"
#include "app/BotMenu.h"
#include "app/DebugView.h"
#include "app/EventShots.h"
#include "app/FrameTimings.h"
#include "app/ProfileCommand.h"
#include "app/RunRecording.h"
#include "app/ScenarioScript.h"
#include "menu/FrameRateSetting.h"
#include "menu/StoreCatalogue.h"
#include "mission/AllMissionInfo.h"
#include "mission/LevelZombieInfo.h"
#include "mission/MissionRun.h"
#include "objectives/MissionContentCheck.h"
#include "objectives/ObjectiveContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/anim/AnimModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/host/Host.h"
#include "platform/host/ShareSheet.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Window.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/StoreModule.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIModule.h"
#include "player/DesktopMap.h"
#include "player/KeyRemap.h"
#include "profile/AccessOptions.h"
#include "profile/PlayerPref.h"
#include "quests/Quest.h"

namespace torvane {

void registerContentChecks() {
  AllMissionInfo::registerContentCheck();
  StoreCatalogue::registerContentCheck();
  Quest::registerContentCheck();
  ObjectiveContentCheck::registerContentCheck();
  DesktopMap::registerContentCheck();
}

void registerMissionChecks(eng::Engine& engine, const std::vector<int>& pending,
                           std::function<void(int mission, const eng::ContentError&)> onPending) {
  MissionContentCheck::registerContentCheck(engine, pending, std::move(onPending));
}

bool installModules(eng::Engine& engine, const Options& o) {
  // A damaged profile is moved aside by open() itself; a locked or unreadable one leaves the run
  // in memory, which loses nothing stored.
  // A replay runs on the profile it recorded, in memory; a campaign on a fresh one.
  if (o.campaign) {
    eng::ProfileStore::open(campaignProfilePath(o));
    if (!campaignProfileFresh()) return false;
  } else if (o.replayFile.empty()) {
    eng::ProfileStore::open(eng::ProfileStore::defaultPath(o.profilePath));
  }
  FrameRateSetting::applyStored();
  eng::installStoreModule(engine);
  eng::installRenderModule(engine);  // samples the devices first in every frame
  eng::installAudioModule(engine);
  eng::installPhysicsModule(engine);
  eng::installNavModule(engine);
  eng::installTweenModule(engine);
  eng::installAnimModule(engine);
  eng::installUIModule(engine);
  if (std::vector<eng::ContentError> errors; !DesktopMap::apply(errors))
    for (const auto& e : errors) eng::Log::error(e.text());
  AccessOptions::load();  // toggles and the player's own controls go into the input layer
  KeyRemap::load();
  eng::installHostModule(engine);
  // A share goes to the desktop clipboard in a window; headless it is only recorded.
  if (!o.headless) eng::ShareSheet::setClipboardWriter(&eng::Window::setClipboardText);
  installDebugView(engine);
  installFrameTimings(engine, o.timings);
  installEventShots(engine, o.shots);
  if (o.autoplay) installAutoplayBot(engine, o.seed);
  if (o.campaign) startCampaign(*o.campaign, o.seed);
  if (!o.inputFile.empty()) {
    std::vector<std::string> errors;
    if (!installScenario(engine, o.inputFile, errors)) {
      for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      return false;
    }
  }
  return installRecording(engine, o);
}

namespace {
// A headless run that starts in a mission ends with that mission; a game that opens in the menu
// (or in a window) goes on after a mission, back in the menu, until it is quit.
bool g_endsWithMission = false;
}  // namespace

bool prepareRun(const Options& o) {
  g_endsWithMission = o.headless && (o.mission.has_value() || o.scene == "mission" || o.scene == "1");
  if (o.headless && !g_endsWithMission && !o.autoplay && !o.seconds && !o.frames)
    eng::Log::warning("headless run outside a mission without --seconds, --frames or --autoplay: it runs until "
                      "a script's \"quit\" or the menu's exit ends it");
  if (o.mission) {
    MissionCatalogue cat;
    std::vector<eng::ContentError> errors;
    if (!AllMissionInfo::loadCatalogue(AllMissionInfo::kDefaultFile, cat, errors)) {
      for (auto& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
      return false;
    }
    // A mission that is not in the catalogue has no content to build: the run would never end.
    if (*o.mission > static_cast<int>(cat.missions.size())) {
      std::fprintf(stderr, "torvane: --mission %d: %s has missions 1..%zu\n", *o.mission,
                   AllMissionInfo::kDefaultFile, cat.missions.size());
      return false;
    }
    AllMissionInfo::selectMissionFromFile(*o.mission);
  }
  LevelZombieInfo::skipIntro = o.skipIntro;
  return true;
}

bool runFinished() {
  if (replaying()) return replayFinished();  // a replay plays every recorded frame
  // A bot run from the menu ends once the bot is back from its mission and done shopping.
  if (botMenuRun()) return botMenuDone();
  // A mission run ends a little after its result panel, once any scenario script has played out;
  // a script's own "quit" line and the bounds (--seconds, --frames) end it earlier.
  return g_endsWithMission && missionRunFinished() && (!currentScenario() || currentScenario()->finished());
}

std::string currentOutcome(const std::string& fallback) {
  if (eng::Host::quitRequested()) return "quit";  // the host closed the game, whatever was running
  const std::string& mission = MissionRun::outcome();
  return mission.empty() ? fallback : mission;
}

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
  return runProfileCommand(o.commandArgs, eng::ProfileStore::defaultPath(o.profilePath), o.yes);
}

void shutdownModules() { eng::ProfileStore::close(); }

}  // namespace torvane
