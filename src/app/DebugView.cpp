/*
 * Draws the physics and navmesh debug lines over the game while a key-toggled flag is on. Once a
 * frame the module checks the key, gathers both sets of lines into one buffer and hands them to
 * the current renderer. The flag is file-wide, so debugViewShowing can read it without reaching
 * the module.
 */
#include "app/DebugView.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/render/Input.h"
#include "platform/render/RenderModule.h"

namespace torvane {
namespace {

bool g_showing = false;

// Runs after the frame's updates and before rendering, so the lines land in this frame's picture.
class DebugViewModule final : public eng::Module {
 public:
  const char* name() const override { return "DebugView"; }
  void afterLateUpdate() override {
    if (eng::Input::keyDown(toggleKey_)) g_showing = !g_showing;
    if (!g_showing) return;
    eng::RenderModule* r = eng::RenderModule::current();
    if (!r) return;
    lines_.clear();
    eng::Physics::debugLines(lines_);
    eng::NavMesh::debugLines(lines_);
    for (const auto& l : lines_) r->drawLine(l.from, l.to, l.color);
  }

 private:
  std::vector<eng::DebugLine> lines_;
  int toggleKey_ = eng::Input::scancodeFromName("F3");
};

}  // namespace

void installDebugView(eng::Engine& engine) {
  // The flag outlives the module, so a new install has to reset it to start hidden.
  g_showing = false;
  engine.addModule(std::make_unique<DebugViewModule>(), 500);
}

bool debugViewShowing() { return g_showing; }

}  // namespace torvane
