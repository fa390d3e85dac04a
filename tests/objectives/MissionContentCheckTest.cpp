// Whether a mission can be played, on small levels built in the world and baked as the game bakes
// them: a yard with the player start, a fly-over, three zombies and a pick-up, and an island of
// ground 20 m off, walkable but out of reach, where each case puts what it gets wrong.
#include <gtest/gtest.h>

#include <memory>

#include "objectives/MissionContentCheck.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/StateReset.h"
#include "platform/core/World.h"

namespace {

// What a case may vary. The defaults make a level that passes: three zombies for a target of three
// kills, four camera points above the yard and a player start.
struct Level {
  std::string children;  // extra objects of the level, each followed by a comma
  int killTarget = 3;
  std::string movePath = "[[-15, 10, -15], [15, 12, -10], [15, 8, 15], [0, 2, -2]]";
  bool start = true;
};

// Adds objects to the sound level. Added enemies count towards the kills on offer, so killTarget
// has to be chosen together with them.
Level with(std::string children, int killTarget = 3) {
  Level l;
  l.children = std::move(children);
  l.killTarget = killTarget;
  return l;
}
Level flyingOver(std::string movePath) {
  Level l;
  l.movePath = std::move(movePath);
  return l;
}
Level withoutStart() {
  Level l;
  l.start = false;
  return l;
}

// Joins the varied parts into one JSON text. The extra children come first and the ground always
// follows, which is why each of them must end in a comma. With unit boxes the yard ends at z 20
// and the island runs from z 35 to 45, both with their tops at height 0, so no walkable ground
// joins them.
std::string text(const Level& l) {
  return R"({"name": "M", "components": [{"type": "NavMeshSettings", "bakeOnLoad": false, "agentRadius": 0.4,
      "agentHeight": 1.8, "maxClimb": 0.35, "cellSize": 0.25, "cellHeight": 0.1, "walkableLayers": 1}],
    "children": [)" +
         l.children + R"(
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
      {"name": "Island", "position": [0, -0.5, 40], "scale": [10, 1, 10], "components": [{"type": "BoxCollider"}]},
      )" +
         (l.start ? R"({"name": "PlayerPosition", "position": [0, 1.05, 0]},)" : "") +
         R"(
      {"name": "FlyingCamera", "active": false, "components": [{"type": "FlythroughCameraController",
        "movePath": )" +
         l.movePath +
         R"(, "lookPath": [[0, 1, 5]]}]},
      {"name": "Z1", "instance": "@templates/zombie", "position": [8, 0, 8]},
      {"name": "Z2", "instance": "@templates/zombie", "position": [-8, 0, 8]},
      {"name": "Z3", "instance": "@templates/zombie", "position": [0, 0, 15]},
      {"name": "Ammo", "instance": "@templates/pickup_ammo_box", "position": [3, 0.1, 2]}]})";
}

class MissionCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::resetProcessState();
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(TORVANE_SOURCE_DIR) + "/content";
    engine_ = std::make_unique<eng::Engine>(cfg);
    MissionContentCheck::registerContentCheck(*engine_);  // the physics and navigation it needs
  }
  void TearDown() override {
    engine_.reset();
    eng::resetProcessState();
  }

  // Takes one level from text to verdict. Errors from building and from checking gather in the
  // same vector, so a stray build error also fails a case that expects exactly one. A level that
  // cannot be built records a test failure and returns before the check.
  std::vector<eng::ContentError> check(const Level& l) {
    std::vector<eng::ContentError> errors;
    eng::Object* level = eng::Content::instance().buildFromText(text(l), "missions/m.json", errors);
    EXPECT_NE(level, nullptr) << (errors.empty() ? "" : errors[0].text());
    if (!level) return errors;
    eng::World::instance().adopt(level, nullptr, true);
    MissionContentCheck::checkLevel({7, "missions/m.json", l.killTarget}, *level, errors);
    // All cases of a test share one engine and each builds a root called M. Ending the frame by
    // hand completes the removal, so the next level does not meet the old one.
    eng::World::instance().destroy(level);
    eng::World::instance().endOfFrame();
    return errors;
  }

 private:
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace

TEST_F(MissionCheck, EachFaultIsOneLineNamingTheObjectAndTheField) {
  struct Case {
    const char* name;
    Level level;
    const char* object;  // of the one error, or nullptr for none
    const char* field;
  };
  // Stands in the middle of the island. Its case sets a target of 4, the three zombies plus this
  // one, so the kills suffice and only the position is wrong.
  const char* kFar = R"({"name": "Far", "instance": "@templates/zombie", "position": [0, 0, 40]},)";
  // The spawner and the wave manager refer to each other by path from the root M, so renaming
  // either means changing both. The text is a printf format: %d takes the second wave's count, and
  // a literal percent sign would have to be doubled.
  const char* kWaves = R"(
      {"name": "S", "position": [5, 0, -5], "components": [{"type": "NPCSpawner", "WaveManager": "/M/W",
        "NPCTemplate": "@templates/soldier"}]},
      {"name": "W", "components": [{"type": "WaveManager", "NpcSpawners": ["/M/S"], "waves": [
        {"NpcCounts": [2], "NpcLoads": [1], "NpcDelay": [5], "NpcTypes": ["@templates/soldier"]},
        {"NpcCounts": [%d], "NpcLoads": [1], "NpcDelay": [5], "NpcTypes": ["@templates/soldier"]}]}]},)";
  auto waves = [&](int second) {
    char buf[1024];
    // snprintf cuts the text at 1023 characters, which would leave broken JSON if the waves grew
    // past that.
    std::snprintf(buf, sizeof buf, kWaves, second);
    return std::string(buf);
  };
  // Each faulty case breaks one rule and keeps the others. The three zombies and a stalled first
  // wave of 2 make 5 kills, so a target of 5 passes and 6 does not. In the hostage case three
  // zombies and one guard meet the target of 4, which leaves one guard against the two required as
  // the only fault.
  const Case cases[] = {
      {"a sound mission", Level{}, nullptr, nullptr},
      {"no player start", withoutStart(), "/M", ""},
      {"a fly-over of two points", flyingOver("[[-15, 10, -15], [0, 2, -2]]"), "/M/FlyingCamera", "movePath"},
      {"a fly-over point far outside",
       flyingOver("[[-15, 10, -15], [200, 12, -10], [15, 8, 15], [0, 2, -2]]"), "/M/FlyingCamera",
       "movePath"},
      {"an enemy on the island", with(kFar, 4), "/M/Far", "position"},
      {"a pick-up in the air",
       with(R"({"name": "High", "instance": "@templates/pickup_first_aid", "position": [4, 9, 4]},)"),
       "/M/High", "position"},
      {"more kills than enemies", with("", 4), "/M", "TotalKillInMission"},
      {"a zombie spawner sends enough",
       with(R"({"name": "ZS", "instance": "@templates/zombie_spawner", "position": [0, 0, 10]},)", 30),
       nullptr, nullptr},
      // Waves of 2 and then 0: the second never ends, so two soldiers in all.
      {"waves that stall", with(waves(0), 6), "/M", "TotalKillInMission"},
      {"waves that stall, target within reach", with(waves(0), 5), nullptr, nullptr},
      // Waves that finish come round again: as many as the target allows.
      {"waves that cycle", with(waves(3), 40), nullptr, nullptr},
      {"a hostage with too few guards",
       with(R"({"name": "H", "position": [2, 0, 6], "components": [{"type": "Hostage",
           "RescueAfterKillEnemies": 2}]},
         {"name": "SafePoint", "position": [-5, 0, -5]},
         {"name": "Guards", "children": [{"name": "G1", "instance": "@templates/soldier", "position": [3, 0, 8]}]},)",
            4),
       "/M/H", "RescueAfterKillEnemies"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto errors = check(c.level);
    if (!c.object) {
      // The streamed message is evaluated only when the expectation fails, so front() is not
      // called on an empty vector.
      EXPECT_TRUE(errors.empty()) << errors.front().text();
      continue;
    }
    ASSERT_EQ(errors.size(), 1u) << errors.front().text()
                                 << (errors.size() > 1 ? "\n" + errors[1].text() : "");
    EXPECT_EQ(errors[0].file, "missions/m.json");
    EXPECT_EQ(errors[0].object, c.object) << errors[0].text();
    EXPECT_EQ(errors[0].field, c.field) << errors[0].text();
  }
}
