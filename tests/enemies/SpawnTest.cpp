// Spawners and waves on the real soldier template: the spawner's limits and the mission's enemy
// budget, and the wave cycle with its timing, its sounds and its counting of deaths and removals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/AI.h"
#include "enemies/CharacterDamage.h"
#include "enemies/EnemyTestWorld.h"
#include "enemies/NPCRegistry.h"
#include "enemies/NPCSpawner.h"
#include "enemies/WaveManager.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "profile/PlayerPref.h"

using enemytest::World;

namespace {

// The bench for these tests. The world is the first member because members are built in order and
// the constructor body already creates objects in it; the registry is a plain pointer into that
// world and is good only as long as the bench lives.
struct Range {
  World w;
  NPCRegistry* registry;
  // The default budget of 100 stays out of the way of tests about other limits; a budget of 10
  // already stops spawning at nine.
  explicit Range(int totalEnemy = 100) {
    registry = eng::World::instance().createEmpty("NPC Manager")->addComponent<NPCRegistry>();
    w.playerObj->transform().setPosition({0, 1, 25});
    PlayerPref::TotalEnemy = totalEnemy;
  }
  // The fields are set after the component is added, so callers finish their own settings before
  // they run the next frame, which may already spawn. Without a wave manager the spawner runs on
  // its own limits.
  NPCSpawner* spawner(eng::Vec3 at, WaveManager* waves = nullptr) {
    eng::Object* o = eng::World::instance().createEmpty("Spawner");
    o->transform().setPosition(at);
    auto* s = o->addComponent<NPCSpawner>();
    s->NPCTemplate = eng::Content::instance().loadTemplate("@templates/soldier");
    if (waves) s->waveManager = waves;
    return s;
  }
  // The death goes through the normal damage path and is handled inside this call: callers read
  // the spawner's list and the wave's counters right after it, without running a frame.
  static void kill(AI* ai) {
    ai->CharacterDamageComponent->ApplyDamage(500, {}, {}, nullptr, true, false, nullptr, 0);
  }
};

// The four lists are parallel, one entry for each spawner. A single entry therefore fits only a
// manager with one spawner; the table check reports a wave that is too short.
MultiDimensionalInt wave(int count, int load = 3, float delay = 0.1f) {
  MultiDimensionalInt w;
  w.NpcCounts = {count};
  w.NpcLoads = {load};
  w.NpcDelay = {delay};
  w.NpcTypes = {eng::Content::instance().loadTemplate("@templates/soldier")};
  return w;
}

}  // namespace

TEST(NPCSpawner, KeepsAtMostMaxActiveAliveAndWaitsSpawnDelayBetweenSpawns) {
  Range r;
  NPCSpawner* s = r.spawner({0, 0, 0});
  s->maxActiveNpcs = 3;
  s->spawnDelay = 5;
  r.w.frame();
  ASSERT_EQ(s->spawnedNpcAmt, 1) << "the first spawn is due at once";
  AI* first = s->Npcs[0].get();
  EXPECT_TRUE(first->spawned);
  EXPECT_EQ(first->NPCSpawnerComponent.get(), s);
  EXPECT_EQ(r.registry->Npcs.size(), 1u);
  // The two runs bracket the delay of 5 s: 4.9 s is too early for the second spawn, 5.1 s is past
  // it.
  r.w.run(4.9f);
  EXPECT_EQ(s->spawnedNpcAmt, 1);
  r.w.run(0.2f);
  EXPECT_EQ(s->spawnedNpcAmt, 2);
  while (s->spawnedNpcAmt < 3) r.w.frame();
  // Spawns at about 0, 5 and 10 s, so the third one leaves 10 in spawnTime.
  EXPECT_NEAR(s->spawnTime, 10.0f, 0.1f);
  r.w.run(10);
  EXPECT_EQ(s->Npcs.size(), 3u) << "never more than three alive";
  EXPECT_EQ(s->spawnedNpcAmt, 3);
  // A death frees a place at once; the next spawn still waits for the delay.
  Range::kill(s->Npcs[0].get());
  // The dead soldier leaves the list during the kill itself, before any frame.
  EXPECT_EQ(s->Npcs.size(), 2u);
  r.w.frame();
  EXPECT_EQ(s->spawnedNpcAmt, 4) << "the delay had long passed";
  // The fourth spawn has just restarted the delay, so this time the free place alone is not enough
  // and the fifth must come 5 s after this moment.
  float last = s->spawnTime;
  Range::kill(s->Npcs[0].get());
  while (s->spawnedNpcAmt == 4) r.w.frame();
  EXPECT_NEAR(eng::Time::time() - last, 5.0f, 0.05f);
}

TEST(NPCSpawner, TheMissionBudgetLeavesTheLastKillToTheFinalEnemy) {
  Range r(10);
  NPCSpawner* a = r.spawner({-5, 0, 0});
  NPCSpawner* b = r.spawner({5, 0, 0});
  // Either spawner could use up the budget alone: 3 s at 0.05 s is time for about 60 spawns, and
  // the cap is 20. That the sum stops at 9 of 10 shows that both draw on one shared count.
  for (NPCSpawner* s : {a, b}) {
    s->maxActiveNpcs = 20;
    s->spawnDelay = 0.05f;
  }
  r.w.run(3);
  EXPECT_EQ(a->spawnedNpcAmt + b->spawnedNpcAmt, 9);
  EXPECT_EQ(PlayerPref::Total_Enemy_Instantitale, 9);
}

TEST(WaveManager, ReleasesAfterWarmUpAndCyclesOneTwoThreeOne) {
  Range r;
  eng::Object* o = eng::World::instance().createEmpty("Waves");
  // Inactive while its fields are filled in, and until the test plays the end of the intro; the
  // warm-up is measured from the activation.
  o->setActive(false);
  auto* wm = o->addComponent<WaveManager>();
  wm->warmupTime = 2;
  wm->waves = {wave(1), wave(1), wave(1)};
  wm->waveEndFx = "wave_end";  // no start sound: the release must not wait for one
  NPCSpawner* s = r.spawner({0, 0, 0}, wm);
  wm->NpcSpawners = {s};
  r.w.frame();
  // A spawner tied to a wave manager waits for a release, unlike a free one, which spawns on its
  // first frame.
  EXPECT_EQ(s->spawnedNpcAmt, 0);

  o->setActive(true);  // the intro has ended
  const float started = eng::Time::time();
  std::vector<int> order;
  std::vector<float> releasedAfterSetUp;
  float setUpAt = started;
  // Each round waits for a release, notes the wave and the wait, lets the only soldier appear and
  // kills it, which ends the wave. The first wait counts from the activation, the later ones from
  // the previous death.
  for (int step = 0; step < 4; ++step) {
    int releases = wm->releases;
    while (wm->releases == releases) r.w.frame();
    order.push_back(wm->waveNumber);
    releasedAfterSetUp.push_back(eng::Time::time() - setUpAt);
    while (s->Npcs.empty()) r.w.frame();
    setUpAt = eng::Time::time();
    Range::kill(s->Npcs[0].get());
    r.w.frame();
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1}));
  EXPECT_NEAR(releasedAfterSetUp[0], 2.0f, 0.05f);
  for (size_t i = 1; i < releasedAfterSetUp.size(); ++i) EXPECT_NEAR(releasedAfterSetUp[i], 5.0f, 0.05f) << i;
  // One set-up at the activation and one for each of the four deaths make five.
  EXPECT_EQ(wm->setUps, 5) << "the fourth wave's last death set up the fifth";
}

TEST(WaveManager, CountsARemovalOnceAndSetsUpOnceForTwoDeathsInOneFrame) {
  Range r;
  eng::Object* o = eng::World::instance().createEmpty("Waves");
  o->setActive(false);
  auto* wm = o->addComponent<WaveManager>();
  wm->warmupTime = 0.5f;
  wm->waves = {wave(2), wave(2)};
  NPCSpawner* s = r.spawner({0, 0, 0}, wm);
  wm->NpcSpawners = {s};
  o->setActive(true);
  while (s->Npcs.size() < 2) r.w.frame();
  // One is removed by a level script without dying, the other dies: the wave ends once.
  eng::World::instance().destroy(&s->Npcs[0]->gameObject());
  r.w.frame();
  // The removed soldier counts towards the wave as a dead one does, otherwise a wave of two could
  // not end after a single kill.
  EXPECT_EQ(wm->killedNpcs, 1);
  Range::kill(s->Npcs[0].get());
  // The activation made the first set-up, and this kill makes the second at once, before another
  // frame.
  EXPECT_EQ(wm->setUps, 2);
  EXPECT_EQ(wm->waveNumber, 2);

  while (s->Npcs.size() < 2) r.w.frame();
  // Both pointers are taken before the first kill, because a kill shortens the list and the second
  // soldier would move to index 0.
  AI* x = s->Npcs[0].get();
  AI* y = s->Npcs[1].get();
  Range::kill(x);
  Range::kill(y);
  r.w.frame();
  EXPECT_EQ(wm->setUps, 3) << "one set-up for two deaths in one frame";
  // With two waves, one step from wave 2 wraps to 1; a second set-up in the same frame would have
  // gone on to 2.
  EXPECT_EQ(wm->waveNumber, 1);
}

TEST(WaveManager, AnEmptyOrShortTableIsRefusedByTheCheckAndIgnoredAtRunTime) {
  // No test world exists yet in this half, so the content root is set by hand before the fixtures
  // are built; one of them names a template.
  eng::Content::instance().setRoot(std::string(TORVANE_SOURCE_DIR) + "/content");
  struct Case {
    const char* json;
    const char* field;
  };
  // The first table has no waves at all. The second has two spawners but one entry in each list,
  // so the error must point at the wave, waves[0], and not at the whole table.
  const Case cases[] = {
      {R"({"name":"W","components":[{"type":"WaveManager","waves":[]}]})", "waves"},
      {R"({"name":"W","children":[{"name":"S1","components":[{"type":"NPCSpawner"}]},
           {"name":"S2","components":[{"type":"NPCSpawner"}]}],
          "components":[{"type":"WaveManager","NpcSpawners":["S1","S2"],
            "waves":[{"NpcCounts":[1],"NpcLoads":[1],"NpcDelay":[1],"NpcTypes":["@templates/soldier"]}]}]})",
       "waves[0]"},
  };
  for (const Case& c : cases) {
    std::vector<eng::ContentError> errors;
    eng::Object* o = eng::Content::instance().buildFromText(c.json, "fixture.json", errors);
    delete o;
    ASSERT_EQ(errors.size(), 1u) << c.json;
    EXPECT_EQ(errors[0].component, "WaveManager");
    EXPECT_EQ(errors[0].field, c.field);
  }

  Range r;
  std::vector<std::string> lines;
  // The sink writes into a local vector by reference, so it has to be removed before that vector
  // goes away.
  int sink = eng::Log::addSink([&](const eng::LogLine& l) { lines.push_back(l.text); });
  auto* wm = eng::World::instance().createEmpty("Waves")->addComponent<WaveManager>();
  r.w.run(1);
  eng::Log::removeSink(sink);
  EXPECT_EQ(wm->setUps, 0);
  int about = 0;
  for (auto& l : lines) about += l.find("WaveManager") != std::string::npos;
  // A second of frames with no waves must give one line in the log, not one for each frame.
  EXPECT_EQ(about, 1);
}
