// F3 toggles the collider and navmesh view.
#include <gtest/gtest.h>

#include "app/DebugView.h"
#include "platform/core/Engine.h"
#include "platform/render/Input.h"
#include "platform/render/RenderModule.h"

// Presses F3 through injected input, with one frame after each change of the key so the view can
// see it. Only the press flips the view: the frame after the release leaves it showing, and the
// second press hides it.
TEST(DebugView, F3Toggles) {
  eng::Engine engine;
  eng::installRenderModule(engine);
  torvane::installDebugView(engine);
  engine.frame(1.0f / 60);
  EXPECT_FALSE(torvane::debugViewShowing());
  eng::Input::injectKey("F3", true);
  engine.frame(1.0f / 60);
  EXPECT_TRUE(torvane::debugViewShowing());
  eng::Input::injectKey("F3", false);
  engine.frame(1.0f / 60);
  EXPECT_TRUE(torvane::debugViewShowing());
  eng::Input::injectKey("F3", true);
  engine.frame(1.0f / 60);
  EXPECT_FALSE(torvane::debugViewShowing());
}
