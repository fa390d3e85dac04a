/*
 * Drives the menu through scene paths and reads back what a player would see. After SetUp a test
 * calls load, which brings up scene 0 and runs one frame; mm and the path helpers rely on that
 * scene. Clicks go through the UI, and the back key goes through touch input.
 */
#include "MenuSceneFixture.h"

#include "menu/MM_Animation.h"
#include "platform/core/World.h"
#include "platform/host/ShareSheet.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UI.h"

namespace menutest {

void MenuScene::SetUp() {
  MissionScene::SetUp();
  installPlayModules();
}

void MenuScene::load() {
  ASSERT_TRUE(eng::World::instance().loadSceneNow(0));
  frame();
}

MM_manager& MenuScene::mm() {
  MM_manager* m = MM_manager::instance.get();
  EXPECT_NE(m, nullptr);
  return *m;
}

bool MenuScene::shown(const std::string& path) {
  eng::Object* o = find(path);
  return o && o->activeInHierarchy();
}

bool MenuScene::click(const std::string& path) {
  return eng::UI::click(path);
}

void MenuScene::backKey() {
  eng::TouchInput::inject("Cancel", true);
  frame();
  // The release gets its own frame, so a following call counts as a new press.
  eng::TouchInput::inject("Cancel", false);
  frame();
}

std::string MenuScene::status() {
  MM_Animation* a = MM_Animation::find();
  return a ? a->status : std::string();
}

std::string MenuScene::scene() {
  return eng::World::instance().activeSceneName();
}

// Card numbers have two digits: mission 3 is Card03 and mission 12 is Card12.
std::string MenuScene::card(int mission) {
  return std::string("/Menu_main/LevelSelection/Card") + (mission < 10 ? "0" : "") + std::to_string(mission);
}

}  // namespace menutest
