#pragma once
// What the bot sees of the scene in a frame: the components of every active object, by class, in
// the order World::findObjectsOfType gives them, read from the world's index of live components
// and kept for the rest of the frame. The bot asks many questions a frame (its enemies, the
// hazards, the objectives, the hostages); each was once a walk of its own over every object with a
// C++ cast per component. Components are matched by their registered class (a class and the
// classes derived from it).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentClass.h"

namespace torvane::BotSight {

// The components of class `cls` (or derived from it) on this frame's active objects.
const std::vector<eng::Component*>& ofClass(const eng::ComponentClass& cls);

template <class T>
std::vector<T*> all() {
  const std::vector<eng::Component*>& found = ofClass(T::staticClass());
  std::vector<T*> out;
  out.reserve(found.size());
  for (eng::Component* c : found) out.push_back(static_cast<T*>(c));
  return out;
}

// The scene changed within the frame (a scene load): the next question walks it again.
void forget();

}  // namespace torvane::BotSight
