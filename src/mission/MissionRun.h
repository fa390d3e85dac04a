#pragma once
// The mission's part of a run of the executable: the report fields "mission", "outcome", "kills",
// "target", "reward" and "clock", and whether a headless run may stop because the mission is over.
#include <string>

class MissionRun {
 public:
  // Real seconds a run goes on after the mission ended (panels settle, a script may still press a
  // button) before missionRunFinished() turns true.
  static constexpr double kLingerSeconds = 3.0;

  static void missionStarted(int mission, int target);
  static void setKills(int kills);
  static void setClock(float seconds);
  // outcome: "completed" or "game_over"; reward: cash paid.
  static void missionEnded(const std::string& outcome, int reward);
  // Play goes on after a game over (a revive): running again, no longer finished.
  static void missionResumed();
  // The mission scene is being left (replay, next mission, menu).
  static void sceneLeaving();
  // The mission's content could not be built: there is nothing to play. The outcome is "error"
  // from now on and a headless run ends at once.
  static void contentFailed();

  // "running", "completed", "game_over" or "error"; empty when no mission has started in this run.
  static const std::string& outcome();
  static bool finished();
  static void reset();  // tests
};

// True a few seconds (real time) after the mission ended in completion or game over, or after the
// mission scene was left for a scene without a mission; headless runs stop then.
bool missionRunFinished();
