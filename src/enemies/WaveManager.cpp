/*
 * Runs one StartWave routine per wave: setUp picks the wave and loads its numbers into the held
 * spawners, the countdown runs, and release lets them go. The spawners report each lost character
 * to countRemoval, which starts the next routine once the quota is reached. checkTable guards the
 * indexing, since spawner i reads element i of each wave array. fxPlayed limits a routine to one
 * release, and fxPlayed2 limits the wave-end effects to one per release.
 */
#include "enemies/WaveManager.h"

#include "enemies/NPCSpawner.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "player/FPSPlayer.h"

TORVANE_REGISTER_COMPONENT(WaveManager)

namespace {
void checkTable(const WaveManager& w, std::vector<std::pair<std::string, std::string>>& out) {
  if (w.waves.empty()) {
    out.emplace_back("waves", "the wave table is empty");
    return;
  }
  for (size_t i = 0; i < w.waves.size(); ++i)
    if (w.waves[i].width() < w.NpcSpawners.size())
      out.emplace_back("waves[" + std::to_string(i) + "]",
                       "has " + std::to_string(w.waves[i].width()) + " entries in its shortest array for " +
                           std::to_string(w.NpcSpawners.size()) + " spawners");
}
}  // namespace

void WaveManager::describe(eng::ClassBuilder<WaveManager>& c) {
  c.field("NpcSpawners", &WaveManager::NpcSpawners, "the spawners; spawner i takes element i of every wave");
  c.field("waves", &WaveManager::waves, "the wave table, first wave first");
  c.field("warmupTime", &WaveManager::warmupTime, "warm-up before a wave is released").unit("s");
  c.field("waveStartFx", &WaveManager::waveStartFx, "clip played when a wave is released");
  c.field("waveEndFx", &WaveManager::waveEndFx, "clip played when a wave is set up after another");
  c.field("laterWaveDelay", &WaveManager::laterWaveDelay, "delay from a later wave's set-up to its countdown")
      .unit("s");
  c.field("releaseLinger", &WaveManager::releaseLinger,
          "the countdown runs on this long past zero before the wave routine ends")
      .unit("s");
  c.field("endBulletTime", &WaveManager::endBulletTime, "duration of bullet time at a wave's end").unit("s");
  c.check(&checkTable);
}

bool WaveManager::tableUsable() const {
  std::vector<std::pair<std::string, std::string>> problems;
  checkTable(*this, problems);
  return problems.empty();
}

void WaveManager::start() {
  if (eng::Object* p = eng::World::instance().find("FPS Player")) FPSPlayerComponent = p->getComponent<FPSPlayer>();
  auto* s = gameObject().addComponent<eng::AudioSource>();
  s->spatialBlend = 0;
  asource = s;
  waveRoutine_ = startRoutine(StartWave(), "StartWave");
}

void WaveManager::setUp() {
  const float now = eng::Time::time();
  countDown = warmupTime;
  killedNpcs = 0;
  NpcsToSpawn = 0;
  const int count = static_cast<int>(waves.size());
  // With three waves the number runs 0, 1, 2, 3 and back to 1. The first branch catches a number
  // beyond the table, such as 5 of 3.
  if (waveNumber > count) {
    waveNumber = 1;
  } else if (waveNumber < count) {
    waveNumber += 1;
  } else {
    lastWave = true;
    waveNumber = 1;
  }
  // lastWave tells a wave 1 reached by cycling from the very first one. The first set-up skips
  // this block, so it has no end effects and startTime keeps its early value.
  if (waveNumber >= 2 || lastWave) {
    startTime = now;
    // Bullet time depends on the clip too: with waveEndFx empty, neither happens.
    if (!waveEndFx.empty() && !fxPlayed2) {
      if (eng::AudioSource* a = asource.get()) a->playOneShot(eng::AudioLibrary::get(waveEndFx), 1.0f);
      if (FPSPlayer* p = FPSPlayerComponent.get()) p->ActivateBulletTime(endBulletTime);
      fxPlayed2 = true;
    }
    lastWave = false;
  }
  // In range because StartWave rejects an empty table before calling setUp, and the steps above
  // leave the number between 1 and the wave count.
  const MultiDimensionalInt& w = waves[static_cast<size_t>(waveNumber - 1)];
  for (size_t i = 0; i < NpcSpawners.size(); ++i) {
    NPCSpawner* s = NpcSpawners[i].get();
    // An empty slot keeps its index, and its count stays out of the quota, as nobody would spawn
    // those characters.
    if (!s) continue;
    s->NPCTemplate = w.NpcTypes[i];
    s->NpcsToSpawn = w.NpcCounts[i];
    s->maxActiveNpcs = w.NpcLoads[i];
    s->spawnDelay = w.NpcDelay[i];
    // Counts of 5 and 3 give a quota of 8 deaths for the wave.
    NpcsToSpawn += w.NpcCounts[i];
    s->pauseSpawning = true;
    s->spawnedNpcAmt = 0;
    s->huntPlayer = true;
    s->unlimitedSpawning = false;
  }
  ++setUps;
  eng::RunReport::set("waves." + gameObject().name() + ".wave", waveNumber);
  eng::RunReport::count("waves." + gameObject().name() + ".setups");
}

void WaveManager::release() {
  for (auto& r : NpcSpawners)
    if (NPCSpawner* s = r.get()) s->pauseSpawning = false;
  fxPlayed = true;
  fxPlayed2 = false;
  // The release does not wait for a sound: a wave without one still starts.
  if (!waveStartFx.empty())
    if (eng::AudioSource* a = asource.get()) a->playOneShot(eng::AudioLibrary::get(waveStartFx), 1.0f);
  ++releases;
  eng::RunReport::set("waves." + gameObject().name() + ".released_at",
                      static_cast<double>(eng::Time::timeSinceLevelLoad()));
}

eng::Routine WaveManager::StartWave() {
  if (!tableUsable()) {
    if (!refused_)
      eng::Log::error("WaveManager " + gameObject().path() + ": the wave table (" + std::to_string(waves.size()) +
                      " waves) is empty or narrower than its " + std::to_string(NpcSpawners.size()) +
                      " spawners; no waves run");
    // Also makes countRemoval ignore deaths, so no further routine is started.
    refused_ = true;
    co_return;
  }
  setUp();
  for (;;) {
    // For a later wave set up at 100 s with the default times, the countdown starts after 103 s,
    // releases at about 133 s and ends at about 135.75 s. The first wave starts counting at once,
    // because startTime is -512.
    if (startTime + laterWaveDelay < eng::Time::time()) countDown -= eng::Time::deltaTime();
    // The countdown stays below zero for the whole linger, so without fxPlayed the release would
    // repeat every frame.
    if (countDown <= 0 && !fxPlayed) release();
    if (countDown <= -releaseLinger) {
      fxPlayed = false;
      co_return;
    }
    co_await eng::NextFrame{};
  }
}

void WaveManager::countRemoval() {
  if (!enabled() || refused_) return;
  killedNpcs += 1;
  // A quota of zero means that the wave has already been finished or holds nobody.
  if (killedNpcs < NpcsToSpawn || NpcsToSpawn <= 0) return;
  // The last of the quota: one set-up, here, however many deaths fall in this frame.
  NpcsToSpawn = 0;
  // A wave can die out while its routine still lingers. Stopping the routine skips its own reset
  // of fxPlayed, and without the reset here the next wave would never be released.
  if (waveRoutine_ && isRoutineRunning(waveRoutine_)) {
    stopRoutine(waveRoutine_);
    fxPlayed = false;
  }
  waveRoutine_ = startRoutine(StartWave(), "StartWave");
}
