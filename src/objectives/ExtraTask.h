#pragma once
// What every finished objective does the same way: it counts one extra task toward the mission,
// slides in the extra-task notice ("Diffuse Bomb  1/2"), runs the controller's completion test,
// takes its mark off the mini-map, and writes its state into the run report under
// "objectives.<object name>".
#include <string>
#include <string_view>

namespace eng {
class MiniMapMarker;
class Object;
}  // namespace eng

namespace ExtraTask {

// Counts one extra task: PlayerPref.ExtraTask_achivement += 1, the notice "<label><n>/<total>" and
// the mission controller's completion test (skipped when no controller runs).
void complete(std::string_view label);
// Hides and removes the mark; none is skipped.
void removeMarker(eng::MiniMapMarker* marker);
// "objectives.<name of obj>" = state, with the game time when it is a final state.
void report(const eng::Object& obj, std::string_view state, bool stamped = false);

}  // namespace ExtraTask
