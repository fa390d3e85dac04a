#pragma once
// One prepared copy of each distinct clip, shared by every component that plays it: a crowd built
// from one template samples one set of keys (hot in the cache) instead of a copy per member.
// Clips are equal when every field that sampling or events read is equal.
#include <memory>

#include "platform/anim/AnimationClip.h"

namespace eng {

class SharedClips {
 public:
  // The shared copy equal to `clip` (prepared), made from it when there is none yet. Kept while
  // some component holds it.
  static std::shared_ptr<const AnimationClip> intern(const AnimationClip& clip);
  static bool same(const AnimationClip& a, const AnimationClip& b);
};

}  // namespace eng
