/*
 * Keeps a table from content hash to weak references, so that equal clips resolve to one prepared
 * copy. A lookup hashes the clip, confirms candidates field by field and makes a new copy only
 * when none is equal. The table owns nothing: a copy lives as long as its users hold it.
 */
#include "platform/anim/SharedClips.h"

#include <cstring>
#include <unordered_map>

#include "platform/core/DiskCache.h"

namespace eng {
namespace {

// Bit for bit, so that a copy samples exactly as the original (0 and -0 differ, NaN equals itself).
template <class T>
bool bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Only buckets the table: a candidate is confirmed by same().
uint64_t hashOf(const AnimationClip& c) {
  DiskCache::Hasher h;
  h.text(c.name);
  h.value(c.length);
  h.value(c.wrapMode);
  for (const AnimTrack& t : c.tracks) {
    h.text(t.path);
    h.value(t.property);
    for (const AnimKey& k : t.keys) {
      h.value(k.time);
      h.value(k.value);
    }
  }
  // Only the number of events is hashed, so clips differing just in event details share a key and
  // same() tells them apart.
  h.value(c.events.size());
  return h.key().a;
}

// A multimap, because unequal clips can have the same hash.
std::unordered_multimap<uint64_t, std::weak_ptr<const AnimationClip>>& table() {
  static std::unordered_multimap<uint64_t, std::weak_ptr<const AnimationClip>> t;
  return t;
}

}  // namespace

// Leaves out the rotations and spans that prepare() derives from the keys, so a prepared clip
// equals its unprepared source.
bool SharedClips::same(const AnimationClip& a, const AnimationClip& b) {
  if (a.name != b.name || !bits(a.length, b.length) || a.wrapMode != b.wrapMode ||
      a.tracks.size() != b.tracks.size() || a.events.size() != b.events.size())
    return false;
  for (size_t i = 0; i < a.tracks.size(); ++i) {
    const AnimTrack &x = a.tracks[i], &y = b.tracks[i];
    if (x.path != y.path || x.property != y.property || x.keys.size() != y.keys.size()) return false;
    for (size_t k = 0; k < x.keys.size(); ++k)
      if (!bits(x.keys[k].time, y.keys[k].time) || !bits(x.keys[k].value, y.keys[k].value)) return false;
  }
  for (size_t i = 0; i < a.events.size(); ++i) {
    const AnimEvent &x = a.events[i], &y = b.events[i];
    if (!bits(x.time, y.time) || x.function != y.function || x.argument != y.argument ||
        !bits(x.floatParameter, y.floatParameter) || x.intParameter != y.intParameter ||
        x.stringParameter != y.stringParameter)
      return false;
  }
  return true;
}

std::shared_ptr<const AnimationClip> SharedClips::intern(const AnimationClip& clip) {
  auto& t = table();
  const uint64_t key = hashOf(clip);
  auto [lo, hi] = t.equal_range(key);
  // Entries whose copy has died are erased on the way; erase() returns the next iterator, so only
  // the other branch advances.
  for (auto it = lo; it != hi;) {
    if (auto held = it->second.lock()) {
      if (same(*held, clip)) return held;
      ++it;
    } else {
      it = t.erase(it);
    }
  }
  auto made = std::make_shared<AnimationClip>(clip);
  // Done before the copy is handed out, as holders see it as const.
  made->prepare();
  t.emplace(key, made);
  return made;
}

}  // namespace eng
