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

// What the bot asked this frame: each class's components as a walk from the roots meets them
// (active objects only), read from the world's index of live components by class.
struct Seen {
  uint64_t frame = std::numeric_limits<uint64_t>::max();
  bool valid = false;
  std::unordered_map<const eng::ComponentClass*, std::vector<eng::Component*>> answers;
};
Seen& seen() {
  static Seen s;
  return s;
}

Seen& current() {
  Seen& s = seen();
  const uint64_t frame = eng::Time::frameCount();
  if (s.valid && s.frame == frame) return s;
  s.answers.clear();
  s.frame = frame;
  s.valid = true;
  return s;
}

[[maybe_unused]] const bool kReset = eng::addStateReset([] { forget(); });

}  // namespace

const std::vector<eng::Component*>& ofClass(const eng::ComponentClass& cls) {
  Seen& s = current();
  auto [it, fresh] = s.answers.try_emplace(&cls);
  if (fresh) eng::World::instance().componentsOfClass(cls, false, it->second);
  return it->second;
}

void forget() {
  seen().valid = false;
  seen().answers.clear();
}

}  // namespace torvane::BotSight
