#include "app/BotCampaign.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/CommandLine.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/core/StateReset.h"
#include "platform/store/ProfileStore.h"

namespace torvane {
namespace {

constexpr int kMaxTries = 3;
constexpr const char* kMemoryProfile = ":memory:";

struct MissionResult {
  int mission = 0;
  std::string outcome;
  int tries = 0;
  int kills = 0;
  double clock = 0;
  int reward = 0;  // cash paid over all its tries
};

struct Purchase {
  int afterMission = 0;
  std::string kind, weapon, currency;
  int price = 0;
};

struct State {
  bool on = false;
  int limit = 0;  // 0: every card
  int next = 1;   // the mission being played or to be played
  bool inMission = false;
  bool over = false;
  std::string stopped;  // why the campaign ended
  std::vector<MissionResult> missions;
  std::vector<Purchase> purchases;
};
State& state() {
  static State s;
  return s;
}

template <class T>
T field(const char* name, T fallback) {
  const auto& f = eng::RunReport::fields();
  auto it = f.find(name);
  if (it == f.end()) return fallback;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}

[[maybe_unused]] const bool kReset = eng::addStateReset([] { state() = State{}; });

MissionResult& current() {
  State& s = state();
  if (s.missions.empty() || s.missions.back().mission != s.next) {
    s.missions.push_back({});
    s.missions.back().mission = s.next;
  }
  return s.missions.back();
}

void stop(const std::string& why) {
  State& s = state();
  s.over = true;
  s.stopped = why;
  eng::Log::info("campaign: " + why);
}

}  // namespace

std::string campaignProfilePath(const Options& o) {
  if (!o.campaign) return {};
  // SQLite's in-memory database: the same store code, nothing left behind, and the same log
  // (hence the same report) for every run of a seed.
  return o.profilePath.empty() ? std::string(kMemoryProfile) : o.profilePath;
}

bool campaignProfileFresh() {
  if (eng::ProfileStore::all().empty()) return true;
  std::fprintf(stderr,
               "torvane: --campaign starts from a fresh profile, and %s already holds a game; give a new "
               "--profile PATH, or none for a temporary one\n",
               eng::ProfileStore::path().c_str());
  return false;
}

void startCampaign(int limit) {
  state() = State{};
  state().on = true;
  state().limit = limit;
}

bool campaignRun() {
  return state().on;
}

int campaignNextMission(int cards) {
  State& s = state();
  if (s.over) return 0;
  const int last = s.limit > 0 && s.limit < cards ? s.limit : cards;
  if (s.next > last) {
    stop(std::to_string(last) + (last == 1 ? " mission" : " missions") + " completed");
    return 0;
  }
  s.inMission = true;
  ++current().tries;
  return s.next;
}

void campaignBlocked(int mission) {
  State& s = state();
  s.inMission = false;
  if (!s.missions.empty() && s.missions.back().outcome.empty() && --s.missions.back().tries == 0)
    s.missions.pop_back();  // the try that could not start
  stop("the card of mission " + std::to_string(mission) + " is locked");
}

void campaignMissionEnded() {
  State& s = state();
  if (!s.inMission) return;
  s.inMission = false;
  MissionResult& r = current();
  r.outcome = field<std::string>("outcome", "unknown");
  r.kills = field<int>("kills", 0);
  r.clock = field<double>("clock", 0.0);
  r.reward += field<int>("reward", 0);
  eng::Log::info("campaign: mission " + std::to_string(r.mission) + " try " + std::to_string(r.tries) + ": " +
                 r.outcome + ", " + std::to_string(r.kills) + " kills, +" + std::to_string(field<int>("reward", 0)));
  if (r.outcome == "completed") {
    ++s.next;
  } else if (r.tries >= kMaxTries) {
    stop("mission " + std::to_string(r.mission) + " lost " + std::to_string(kMaxTries) + " times");
  }
}

void campaignPurchase(const std::string& kind, const std::string& weapon, int price, const std::string& currency) {
  State& s = state();
  if (!s.on) return;
  int done = 0;
  for (const MissionResult& m : s.missions)
    if (m.outcome == "completed") done = m.mission;
  s.purchases.push_back({done, kind, weapon, currency, price});
}

bool campaignWantsUpgrade(bool weaponLeftToBuy) {
  if (!weaponLeftToBuy) return true;
  int buys = 0, upgrades = 0;
  for (const Purchase& p : state().purchases) (p.kind == "upgrade" ? upgrades : buys) += 1;
  return upgrades < buys;
}

bool campaignOver() {
  return state().over;
}

nlohmann::json campaignReport() {
  const State& s = state();
  if (!s.on) return nullptr;
  auto rounded = [](double v) { return std::round(v * 100) / 100; };
  nlohmann::json missions = nlohmann::json::array();
  int completed = 0;
  for (const MissionResult& m : s.missions) {
    nlohmann::json j = {{"mission", m.mission}, {"outcome", m.outcome}, {"tries", m.tries},
                        {"kills", m.kills},     {"clock", rounded(m.clock)},     {"reward", m.reward}};
    if (s.inMission && &m == &s.missions.back()) {  // the run ended inside it (the bot gave up, a quit)
      j["outcome"] = field<std::string>("bot.status", "") == "stuck" ? std::string("stuck")
                                                                      : field<std::string>("outcome", "running");
      j["kills"] = field<int>("kills", 0);
      j["clock"] = rounded(field<double>("clock", 0.0));
    }
    if (m.outcome == "completed") ++completed;
    missions.push_back(std::move(j));
  }
  nlohmann::json purchases = nlohmann::json::array();
  for (const Purchase& p : s.purchases)
    purchases.push_back({{"after_mission", p.afterMission},
                         {"kind", p.kind},
                         {"weapon", p.weapon},
                         {"price", p.price},
                         {"currency", p.currency}});
  std::string stopped = s.stopped;
  if (!s.over) {
    stopped = !missions.empty() && missions.back()["outcome"] == "stuck"
                  ? "the bot got stuck in mission " + std::to_string(s.missions.back().mission)
                  : "the run ended before the campaign did";
  }
  return {{"missions", missions}, {"completed", completed}, {"purchases", purchases}, {"stopped", stopped}};
}

}  // namespace torvane
