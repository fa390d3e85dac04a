#pragma once
namespace eng {
class Engine;
// Adds the animation module: clip players and animators advance after update, on game time.
void installAnimModule(Engine& engine);
}  // namespace eng
