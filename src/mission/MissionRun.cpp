/*
 * Keeps one mission's outcome and end time in a single state and mirrors changes into the run
 * report. missionStarted resets that state, the setters report progress, and missionEnded or
 * sceneLeaving starts the linger that finished() measures in real time. A content failure sits in
 * its own flag and overrides the outcome until reset().
 */
#include "mission/MissionRun.h"

#include "platform/core/RunReport.h"
#include "platform/core/StateReset.h"
#include "platform/core/Time.h"
#include "platform/store/ProfileSnapshots.h"

namespace {
struct State {
  std::string outcome;
  bool ended = false;       // completed or game over
  bool left = false;        // the mission scene was left
  double markRealtime = 0;  // real time of the end (or of leaving)
};
State& state() {
  static State s;
  return s;
}
}  // namespace

namespace {
// Kept apart from the mission's state, which a mission start resets.
bool g_contentFailed = false;
}  // namespace

void MissionRun::missionStarted(int mission, int target) {
  // The profile as it stood before this mission, kept among the rotating snapshots.
  eng::ProfileSnapshots::take("mission " + std::to_string(mission));
  // Wiping left and ended here cancels a pending stop when one mission scene leads to the next.
  State& s = state();
  s = State{};
  s.outcome = "running";
  eng::RunReport::set("mission", mission);
  // The content may have failed before this call, so the report keeps the error.
  eng::RunReport::set("outcome", g_contentFailed ? std::string("error") : s.outcome);
  eng::RunReport::set("kills", 0);
  eng::RunReport::set("target", target);
  eng::RunReport::set("reward", 0);
  eng::RunReport::set("clock", 0.0);
}

void MissionRun::setKills(int kills) {
  eng::RunReport::set("kills", kills);
}

void MissionRun::setClock(float seconds) {
  eng::RunReport::set("clock", static_cast<double>(seconds));
}

void MissionRun::missionEnded(const std::string& outcome, int reward) {
  State& s = state();
  s.outcome = outcome;
  s.ended = true;
  s.markRealtime = eng::Time::realtimeAsDouble();
  eng::RunReport::set("outcome", outcome);
  eng::RunReport::set("reward", reward);
}

void MissionRun::missionResumed() {
  State& s = state();
  // Empty means no mission has started, so there is nothing to resume.
  if (s.outcome.empty()) return;
  s.outcome = "running";
  s.ended = false;
  eng::RunReport::set("outcome", s.outcome);
}

void MissionRun::sceneLeaving() {
  State& s = state();
  if (s.outcome.empty() || s.left) return;
  s.left = true;
  // Leaving after the end keeps the earlier mark, so the linger isn't extended: ended at 100 s and
  // left at 102 s, the run finishes at 103 s.
  if (!s.ended) s.markRealtime = eng::Time::realtimeAsDouble();
}

void MissionRun::contentFailed() {
  g_contentFailed = true;
  eng::RunReport::set("outcome", "error");
}

const std::string& MissionRun::outcome() {
  static const std::string kError = "error";
  return g_contentFailed ? kError : state().outcome;
}

bool MissionRun::finished() {
  if (g_contentFailed) return true;
  const State& s = state();
  if (!s.ended && !s.left) return false;
  return eng::Time::realtimeAsDouble() >= s.markRealtime + kLingerSeconds;
}

void MissionRun::reset() {
  g_contentFailed = false;
  state() = State{};
}

bool missionRunFinished() {
  return MissionRun::finished();
}

namespace {
[[maybe_unused]] const bool kReset = eng::addStateReset([] { MissionRun::reset(); });
}  // namespace
