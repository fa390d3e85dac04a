#pragma once
// The collider and navmesh debug view of the windowed build: F3 toggles it.
namespace eng {
class Engine;
}

namespace torvane {

void installDebugView(eng::Engine& engine);
// Whether the view is showing (tests).
bool debugViewShowing();

}  // namespace torvane
