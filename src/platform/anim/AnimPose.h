#pragma once
// Weighted blend of sampled clip values per (transform, property), applied to the transforms at the
// end of an evaluation. Used by both animation front-ends.
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace eng {

// What one playback of a clip has found: the objects its tracks move (found below the animated
// object on first use) and, per track, the key span it sampled last.
struct AnimBinding {
  std::vector<Ref<Object>> targets;
  std::vector<size_t> spans;
  bool warned = false;  // one warning per missing path set, not one per frame
};

class AnimPose {
 public:
  void clear() { channels_.clear(); }
  // Samples every track of `clip` at the unwrapped time with `weight`, through the playback's
  // binding (its tracks' objects are found below `root` on first use).
  void addClip(Object& root, const AnimationClip& clip, AnimBinding& binding, float time, WrapMode wrap,
               float weight);
  // Writes the blended values: fully where `layerWeight` is 1, partly toward them below 1.
  void apply(float layerWeight);
  void apply(float layerWeight, Transform::Batch& batch) const;
  bool empty() const { return channels_.empty(); }

 private:
  struct Channel {
    Transform* t;
    AnimProperty prop;
    Vec3 sum{0};
    Quat rot{0, 0, 0, 0};
    float weight = 0;
  };
  Channel& channel(Transform* t, AnimProperty p);
  std::vector<Channel> channels_;
  Transform::Batch batch_;  // kept, so that its list of written transforms is not allocated per frame
};

}  // namespace eng
