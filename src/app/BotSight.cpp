#include "app/BotSight.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

#include "platform/core/Object.h"
#include "platform/core/StateReset.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace torvane::BotSight {
namespace {

struct Seen {
  uint64_t frame = std::numeric_limits<uint64_t>::max();
  bool walked = false;
  // Each class's components with their place in the walk.
  std::unordered_map<const eng::ComponentClass*, std::vector<std::pair<uint32_t, eng::Component*>>> byClass;
  std::unordered_map<const eng::ComponentClass*, std::vector<eng::Component*>> answers;
};
Seen& seen() {
  static Seen s;
  return s;
}

// Depth first, an object's components before its children, inactive objects and all below them
// left out: the order and the choice of Object::getComponentsInChildren.
void walk(eng::Object& o, uint32_t& place, Seen& s) {
  if (!o.activeSelf()) return;
  for (const auto& c : o.components()) s.byClass[&c->componentClass()].emplace_back(place++, c.get());
  for (eng::Transform* child : o.transform().children()) walk(child->gameObject(), place, s);
}

Seen& current() {
  Seen& s = seen();
  const uint64_t frame = eng::Time::frameCount();
  if (s.walked && s.frame == frame) return s;
  for (auto& entry : s.byClass) entry.second.clear();  // the lists keep their room from frame to frame
  s.answers.clear();
  uint32_t place = 0;
  for (eng::Object* root : eng::World::instance().roots()) walk(*root, place, s);
  s.frame = frame;
  s.walked = true;
  return s;
}

[[maybe_unused]] const bool kReset = eng::addStateReset([] { forget(); });

}  // namespace

const std::vector<eng::Component*>& ofClass(const eng::ComponentClass& cls) {
  Seen& s = current();
  auto [it, fresh] = s.answers.try_emplace(&cls);
  if (!fresh) return it->second;
  std::vector<std::pair<uint32_t, eng::Component*>> found;
  for (const auto& [c, list] : s.byClass)
    if (c->isA(cls)) found.insert(found.end(), list.begin(), list.end());
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  it->second.reserve(found.size());
  for (const auto& f : found) it->second.push_back(f.second);
  return it->second;
}

void forget() {
  seen().walked = false;
  seen().byClass.clear();
  seen().answers.clear();
}

}  // namespace torvane::BotSight
