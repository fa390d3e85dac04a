// The development scenes as a developer first sees them: controls that do not cover each other,
// characters that do not stand in one another's place, labels that can be read.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIModule.h"
#include "platform/ui/UIRect.h"

namespace {

// Loads the development scenes from the content folder into an engine with physics, navigation and
// UI, and measures what would be seen on the screen: gaps between touch controls, angles between
// characters, the pixel height of labels. The fixture builds a new engine for each of its tests,
// and enter() loads a scene and runs one frame before anything is measured. The last test needs no
// engine and only searches the text of the content files.
class DevelopmentScene : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(TORVANE_SOURCE_DIR) + "/content";
    engine_ = std::make_unique<eng::Engine>(cfg);
    eng::installPhysicsModule(*engine_);
    eng::installNavModule(*engine_);
    eng::installUIModule(*engine_);
    eng::UI::setScreenSizeOverride({1280, 720});
    // enter() takes a position in this list, 1 for the test yard and 2 for the enemies, so
    // reordering it changes which scene the tests load.
    eng::World::instance().setSceneList(
        {{"demo", "scenes/demo.json"}, {"testyard", "scenes/testyard.json"}, {"enemies", "scenes/enemies_demo.json"}});
  }
  void TearDown() override {
    // The objects go first, while the engine and the modules installed in it still exist.
    eng::World::instance().clearAll();
    eng::UI::setScreenSizeOverride({0, 0});
    engine_.reset();
  }
  void enter(int index) {
    ASSERT_TRUE(eng::World::instance().loadSceneNow(index));
    engine_->frame(1.0f / 60);
  }
  std::unique_ptr<eng::Engine> engine_;
};

// Whether two rectangles come closer than `gap` pixels.
bool crowd(const eng::Rect& a, const eng::Rect& b, float gap) {
  // The gap is tested on each axis and both must be too close. With a gap of 12, a right edge at
  // 100 and a left edge at 110 crowd if the rectangles are also close in height; a left edge at
  // 112 does not.
  return a.min.x < b.max.x + gap && b.min.x < a.max.x + gap && a.min.y < b.max.y + gap &&
         b.min.y < a.max.y + gap;
}

TEST_F(DevelopmentScene, TheTestYardsOnScreenControlsKeepAFingersGapAtEveryWindowSize) {
  enter(1);
  std::vector<eng::UIRect*> controls;
  for (auto* b : eng::World::instance().findObjectsOfType<eng::TouchButton>())
    controls.push_back(b->getComponent<eng::UIRect>());
  for (auto* s : eng::World::instance().findObjectsOfType<eng::TouchStick>())
    controls.push_back(s->getComponent<eng::UIRect>());
  // Guards the loops below, which would pass without checking a thing if the scene held no
  // controls.
  ASSERT_GE(controls.size(), 8u);
  for (eng::Vec2 screen : {eng::Vec2{1280, 720}, eng::Vec2{1920, 1080}, eng::Vec2{1024, 768}}) {
    eng::UI::setScreenSizeOverride(screen);
    // The layout has to run at the new size before the rectangles are read.
    engine_->frame(1.0f / 60);
    // The gap grows with the screen's height: 12 pixels at 720 lines, 18 at 1080, 12.8 at 768.
    const float gap = 12.0f * screen.y / 720.0f;
    for (size_t i = 0; i < controls.size(); ++i)
      for (size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(crowd(controls[i]->screenRect(), controls[j]->screenRect(), gap))
            << controls[i]->gameObject().name() << " and " << controls[j]->gameObject().name() << " at "
            << screen.x << " x " << screen.y;
  }
}

TEST_F(DevelopmentScene, TheEnemiesStandApartAndTheirLabelsCanBeRead) {
  enter(2);
  eng::Camera* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);
  const eng::Vec3 eye = cam->transform().position();
  std::vector<eng::Object*> people;
  for (auto* o : eng::World::instance().roots())
    if (o->name().starts_with("Zombie") || o->name().starts_with("Soldier")) people.push_back(o);
  ASSERT_EQ(people.size(), 6u);
  // Seen from the camera, no two stand within a few degrees of each other.
  for (size_t i = 0; i < people.size(); ++i)
    for (size_t j = i + 1; j < people.size(); ++j) {
      eng::Vec3 a = people[i]->transform().position() - eye, b = people[j]->transform().position() - eye;
      // Height is dropped so that only the bearing from the camera counts.
      a.y = b.y = 0;
      // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
      // the clamp prevents that.
      const float deg = std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) *
                        180.0f / 3.14159265f;
      EXPECT_GT(deg, 4.0f) << people[i]->name() << " and " << people[j]->name();
    }
  // Every health label is at least 12 pixels tall on a 720-line screen.
  const float halfFov = cam->fieldOfView * 0.5f * 3.14159265f / 180.0f;
  int labels = 0;
  for (auto* t : eng::World::instance().findObjectsOfType<eng::TextMesh>()) {
    const float d = glm::length(t->transform().position() - eye);
    // The label's height as a share of the view's height at that distance, times 720 lines. With a
    // 60 degree view, a size of 0.2 at 10 m gives 0.2 / (2 * 10 * 0.577) * 720, about 12.5 pixels.
    const float px = t->characterSize / (2 * d * std::tan(halfFov)) * 720.0f;
    EXPECT_GE(px, 12.0f) << t->gameObject().path() << " at " << d << " m";
    ++labels;
  }
  EXPECT_GE(labels, 3);
}

TEST(DevelopmentContent, OnlyTheFirstMissionsStoredDefaultSaysEleminate) {
  // The misspelling belongs to a stored default text; nothing in the content repeats it.
  for (auto& e : std::filesystem::recursive_directory_iterator(std::string(TORVANE_SOURCE_DIR) + "/content")) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("Eleminate"), std::string::npos) << e.path();
  }
}

}  // namespace
