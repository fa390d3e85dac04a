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
// Game seconds of mission clock a try may last: longer than the longest countdown (ten minutes)
// and than the slowest won try, so a try still this far from its end is lost.
constexpr double kTryClockLimit = 900;
constexpr const char* kMemoryProfile = ":memory:";

struct MissionResult {
  int mission = 0;
  std::string outcome;
  int tries = 0;
  int kills = 0;
  double clock = 0;
  int reward = 0;               // cash paid over all its tries
  std::vector<uint64_t> seeds;  // of each try
};

struct Purchase {
  int afterMission = 0;
  std::string kind, weapon, currency;
  int price = 0;
};

struct State {
  bool on = false;
  int limit = 0;  // 0: every card
  uint64_t seed = 1;
  int next = 1;  // the mission being played or to be played
  bool inMission = false;
  uint64_t trySeed = 0;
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

// SplitMix64's finaliser: nearby inputs give unrelated seeds.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// 32 bits, so that the report's numbers read back exactly in any JSON tool (and pass as --seed).
uint64_t seedOfTry(uint64_t runSeed, int mission, int attempt) {
  const uint64_t s =
      mix(mix(runSeed) ^ (static_cast<uint64_t>(mission) << 8 | static_cast<uint64_t>(attempt)));
  return (s & 0xFFFFFFFFull) != 0 ? (s & 0xFFFFFFFFull) : 1;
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

void startCampaign(int limit, uint64_t seed) {
  state() = State{};
  state().on = true;
  state().limit = limit;
  state().seed = seed;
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
  MissionResult& r = current();
  ++r.tries;
  s.trySeed = seedOfTry(s.seed, r.mission, r.tries);
  r.seeds.push_back(s.trySeed);
  return s.next;
}

uint64_t campaignTrySeed() {
  return state().inMission ? state().trySeed : 0;
}

void campaignBlocked(int mission) {
  State& s = state();
  s.inMission = false;
  if (!s.missions.empty() && s.missions.back().outcome.empty()) {  // the try that could not start
    s.missions.back().seeds.pop_back();
    if (--s.missions.back().tries == 0) s.missions.pop_back();
  }
  stop("the card of mission " + std::to_string(mission) + " is locked");
}

namespace {
void tryEnded(const std::string& outcome, int reward) {
  State& s = state();
  if (!s.inMission) return;
  s.inMission = false;
  MissionResult& r = current();
  r.outcome = outcome;
  r.kills = field<int>("kills", 0);
  r.clock = field<double>("clock", 0.0);
  r.reward += reward;
  eng::Log::info("campaign: mission " + std::to_string(r.mission) + " try " + std::to_string(r.tries) + ": " +
                 r.outcome + ", " + std::to_string(r.kills) + " kills, +" + std::to_string(reward));
  if (r.outcome == "completed") {
    ++s.next;
  } else if (r.tries >= kMaxTries) {
    stop("mission " + std::to_string(r.mission) + " lost " + std::to_string(kMaxTries) + " times");
  }
}
}  // namespace

void campaignMissionEnded() {
  tryEnded(field<std::string>("outcome", "unknown"), field<int>("reward", 0));
}

void campaignTryAbandoned(const std::string& why) {
  tryEnded(why, 0);
}

std::string campaignTryToAbandon(const std::string& botStatus) {
  if (!state().inMission) return {};
  if (botStatus == "stuck") return "stuck";
  // The clock is the new try's once its play has begun (until then it may be the last try's).
  if (field<std::string>("intro.state", "") == "play" && field<double>("clock", 0.0) > kTryClockLimit)
    return "running";
  return {};
}

void campaignPurchase(const std::string& kind, const std::string& weapon, int price,
                      const std::string& currency) {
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
    nlohmann::json j = {{"mission", m.mission}, {"outcome", m.outcome},      {"tries", m.tries},
                        {"kills", m.kills},     {"clock", rounded(m.clock)}, {"reward", m.reward},
                        {"seeds", m.seeds}};
    if (s.inMission && &m == &s.missions.back()) {  // the run ended inside it (the bot gave up, a quit)
      j["outcome"] = field<std::string>("bot.status", "") == "stuck"
                         ? std::string("stuck")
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
