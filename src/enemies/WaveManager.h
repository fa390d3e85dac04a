#pragma once
// Drives a list of spawners through a table of waves: a warm-up countdown, the release of the
// spawners (with the wave-start sound), and, once as many of the wave's characters have died as it
// holds, the set-up of the next wave (wave-end sound and a moment of bullet time), cycling from the
// last wave back to the first.
#include <string>
#include <vector>

#include "enemies/MultiDimensionalInt.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace eng {
class AudioSource;
}
class FPSPlayer;
class NPCSpawner;

class WaveManager : public eng::Component {
  TORVANE_COMPONENT(WaveManager, eng::Component)

 public:
  eng::Ref<FPSPlayer> FPSPlayerComponent;
  std::vector<eng::Ref<NPCSpawner>> NpcSpawners;
  std::vector<MultiDimensionalInt> waves;
  float warmupTime = 30.0f;
  float startTime = -512.0f;
  float countDown = 0;
  int NpcsToSpawn = 0;  // characters of the current wave, over all spawners
  int killedNpcs = 0;
  int waveNumber = 0;  // one-based
  std::string waveStartFx, waveEndFx;
  eng::Ref<eng::AudioSource> asource;
  bool fxPlayed = false, fxPlayed2 = false, lastWave = false;

  // ---- rule numbers ----
  float laterWaveDelay = 3.0f;
  float releaseLinger = 2.75f;
  float endBulletTime = 1.0f;

  // What happened (tests, the debug view).
  int setUps = 0, releases = 0;

  static void describe(eng::ClassBuilder<WaveManager>& c);
  void start() override;

  eng::Routine StartWave();
  // A spawner's character of this wave has gone; the last of the quota sets up the next wave.
  void countRemoval();
  // The table can drive the spawners: not empty, every wave as wide as the spawner list.
  bool tableUsable() const;

 private:
  void setUp();
  void release();
  eng::RoutineId waveRoutine_;
  bool refused_ = false;
};
