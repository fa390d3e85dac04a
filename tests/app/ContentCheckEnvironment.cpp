// Before any game test runs, the game's content is checked once. A fault in it (a misspelt field in
// a template, say) then stops the game tests with each content error listed once, instead of
// crashing the first test that builds the faulty template.
#include <gtest/gtest.h>

#include <string>

#include "app/Modules.h"
#include "player/DesktopMap.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"

namespace {

class ContentCheck : public ::testing::Environment {
 public:
  void SetUp() override {
    eng::EngineConfig cfg;
    cfg.contentRoot = std::string(TORVANE_SOURCE_DIR) + "/content";
    eng::Engine engine(cfg);
    torvane::registerContentChecks();
    std::string all;
    for (const auto& e : eng::Content::instance().checkAll()) all += "\n  " + e.text();
    ASSERT_TRUE(all.empty()) << "the game's content has errors; no game test runs until they are mended:" << all;
    // The game's keyboard, mouse and gamepad map, as the game installs it.
    std::vector<eng::ContentError> errors;
    ASSERT_TRUE(DesktopMap::apply(errors));
  }
};

[[maybe_unused]] ::testing::Environment* const kContentCheck =
    ::testing::AddGlobalTestEnvironment(new ContentCheck);

}  // namespace
