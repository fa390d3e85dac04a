/*
 * Runs one engine per test over the real content and drives the mission scene in it. A test may
 * add the play modules first, then calls load, which stores the mission choice in PlayerPref
 * before the scene is built, then advances time frame by frame. Results are read back through
 * scene paths, statics and the run report.
 */
#include "MissionSceneFixture.h"

#include "mission/MissionUi.h"
#include "platform/core/Content.h"
#include "platform/core/Format.h"
#include "platform/core/StateReset.h"
#include "platform/host/Network.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIModule.h"

namespace missiontest {

void MissionScene::SetUp() {
  eng::resetProcessState();  // the profile store in memory, the game's values at their start
  eng::Network::setOverride(true);
  eng::EngineConfig cfg;
  cfg.contentRoot = std::string(TORVANE_SOURCE_DIR) + "/content";
  engine_ = std::make_unique<eng::Engine>(cfg);
  // The order gives each scene its index: load asks for 1, the mission.
  eng::World::instance().setSceneList({{"menu", "scenes/menu.json"}, {"mission", "scenes/mission.json"}});
}

void MissionScene::installPlayModules() {
  eng::Engine& e = *eng::Engine::current();
  eng::installPhysicsModule(e);
  eng::installNavModule(e);
  eng::installTweenModule(e);
  eng::installUIModule(e);
}

void MissionScene::TearDown() {
  // The engine goes before the reset, so nothing its teardown writes to process state reaches the
  // next test.
  engine_.reset();
  eng::resetProcessState();
}

void MissionScene::load(int mission, int target, bool startOnly) {
  PlayerPref::MissionNo = PlayerPref::LevelNo = mission;
  PlayerPref::TotalEnemy = target;
  // On failure ASSERT_TRUE returns from load only; the calling test body goes on.
  ASSERT_TRUE(eng::World::instance().loadSceneNow(1));
  if (startOnly)
    eng::World::instance().runStarts();
  else
    frame();
}

void MissionScene::run(float seconds) {
  // Rounds to the nearest frame: 5 s gives 300. Without the 0.5, a quotient just under a whole
  // number would lose a frame.
  int n = static_cast<int>(seconds / kDt + 0.5f);
  for (int i = 0; i < n; ++i) frame();
}

GP_manager& MissionScene::gp() {
  GP_manager* g = GP_manager::ins.get();
  EXPECT_NE(g, nullptr);
  return *g;
}

FPSPlayer& MissionScene::player() {
  return *eng::World::instance().find("FPS Player")->getComponent<FPSPlayer>();
}

WeaponBehavior& MissionScene::weapon() {
  eng::Object* gun = PlayerPref::CurrentGun.get();
  EXPECT_NE(gun, nullptr);
  return *gun->getComponent<WeaponBehavior>();
}

void MissionScene::kill(int n) {
  auto* e = eng::World::instance().find("Enemy StandIn")->getComponent<EnemyStandIn>();
  for (int i = 0; i < n; ++i) e->Die();
}

eng::Object* MissionScene::find(const std::string& path) {
  return eng::World::instance().findPath(path);
}

std::string MissionScene::label(const std::string& path) {
  return MissionUi::text(find(path));
}

bool MissionScene::active(const std::string& path) {
  eng::Object* o = find(path);
  return o && o->activeSelf();
}

std::string MissionScene::reported(const std::string& field) {
  auto& f = eng::RunReport::fields();
  auto it = f.find(field);
  if (it == f.end()) return {};
  // Text depends on the type held; a value that is no string, bool, int or double reads "vec3",
  // without its numbers.
  return std::visit(
      [](auto&& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>)
          return v;
        else if constexpr (std::is_same_v<T, bool>)
          return v ? "true" : "false";
        else if constexpr (std::is_same_v<T, int>)
          return std::to_string(v);
        else if constexpr (std::is_same_v<T, double>)
          return eng::fmt::general(v);
        else
          return "vec3";
      },
      it->second);
}

}  // namespace missiontest
