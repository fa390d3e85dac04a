#include "MenuSceneFixture.h"

#include "menu/MM_Animation.h"
#include "mission/MissionRun.h"
#include "mission/MissionUi.h"
#include "platform/core/Content.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/host/Network.h"
#include "platform/host/ShareSheet.h"
#include "platform/store/ProfileStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIModule.h"
#include "profile/PlayerPref.h"

namespace menutest {

void MenuScene::SetUp() {
  eng::ProfileStore::close();  // in memory
  PlayerPref::resetToInitial();
  MissionRun::reset();
  eng::RunReport::clear();
  eng::ShareSheet::reset();
  eng::Network::setOverride(true);
  eng::EngineConfig cfg;
  cfg.contentRoot = std::string(TORVANE_SOURCE_DIR) + "/content";
  engine_ = std::make_unique<eng::Engine>(cfg);
  eng::installTweenModule(*engine_);
  eng::installUIModule(*engine_);
  eng::World::instance().setSceneList({{"menu", "scenes/menu.json"}, {"mission", "scenes/mission.json"}});
  MM_manager::Gun_Num = 0;
}

void MenuScene::TearDown() {
  eng::World::instance().clearAll();
  engine_.reset();
  eng::Time::setTimeScale(1);
  eng::Network::setOverride(std::nullopt);
  eng::ProfileStore::close();
  PlayerPref::resetToInitial();
}

void MenuScene::load() {
  ASSERT_TRUE(eng::World::instance().loadSceneNow(0));
  frame();
}

void MenuScene::frame() { engine_->frame(kDt); }

void MenuScene::run(float seconds) {
  int n = static_cast<int>(seconds / kDt + 0.5f);
  for (int i = 0; i < n; ++i) frame();
}

MM_manager& MenuScene::mm() {
  MM_manager* m = MM_manager::instance.get();
  EXPECT_NE(m, nullptr);
  return *m;
}

eng::Object* MenuScene::find(const std::string& path) { return eng::World::instance().findPath(path); }

std::string MenuScene::label(const std::string& path) { return MissionUi::text(find(path)); }

bool MenuScene::shown(const std::string& path) {
  eng::Object* o = find(path);
  return o && o->activeInHierarchy();
}

bool MenuScene::click(const std::string& path) { return eng::UI::click(path); }

void MenuScene::backKey() {
  eng::TouchInput::inject("Cancel", true);
  frame();
  eng::TouchInput::inject("Cancel", false);
  frame();
}

std::string MenuScene::status() {
  MM_Animation* a = MM_Animation::find();
  return a ? a->status : std::string();
}

std::string MenuScene::scene() { return eng::World::instance().activeSceneName(); }

std::string MenuScene::card(int mission) {
  return std::string("/Menu_main/LevelSelection/Card") + (mission < 10 ? "0" : "") + std::to_string(mission);
}

}  // namespace menutest
