#pragma once
// Weighted blend of sampled clip values per (transform, property), built layer by layer by both
// animation front-ends. A layer that replaces what it animates outright (weight 1) is not written
// when made: the transforms it moves get their values when something reads or writes them, or a
// transform below them (see Transform::Pending), with the very values an immediate write would
// have left. A headless frame thus samples only the bones that colliders hang from.
#include <cstdint>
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
  // The transforms of `targets` (nullptr where missing) as found when the world's structure count
  // was `checked - 1` (0: never), and whether they all lie below the animated object.
  std::vector<Transform*> bones;
  uint64_t checked = 0;
  uint32_t distinct = 0;  // different transforms among `bones`
  uint64_t mask = 0;      // AnimPose::maskOf() of every bone: a quick "not one of them"
  bool missing = false;
  bool below = false;
};

class AnimPose : private Transform::Pending {
 public:
  AnimPose() = default;
  AnimPose(const AnimPose&) = delete;
  AnimPose& operator=(const AnimPose&) = delete;
  ~AnimPose() { settleOwed(); }

  // Whether poses may wait for a reader (on unless switched off); off, every layer is written as
  // it ends.
  static void setDeferred(bool on);
  static bool deferred();

  // One step's pose: beginStep(), then per layer addClip() for each clip playing on it and
  // endLayer().
  void beginStep() {
    stepOwes_ = false;
    if (writeNow_ > 0) --writeNow_;
  }
  // Samples every track of `clip` at the unwrapped time with `weight` into the layer being made,
  // through the playback's binding (its tracks' objects are found below `root` on first use).
  // `lasting`: the clip outlives this pose unchanged (a shared clip), so sampling may wait.
  void addClip(Object& root, const AnimationClip& clip, AnimBinding& binding, float time, WrapMode wrap,
               float weight, bool lasting);
  // Ends the layer: its blend is written fully where `layerWeight` is 1, partly toward it below 1.
  void endLayer(Object& root, float layerWeight);
  // Writes at once whatever an earlier pose still owes (the component stops animating).
  void settleOwed() {
    if (root_) root_->settleFully();
  }

 private:
  struct Channel {
    Transform* t;
    AnimProperty prop;
    Vec3 sum{0};
    Quat rot{0, 0, 0, 0};
    float weight = 0;
    void add(const AnimationClip& clip, const AnimTrack& tr, float localTime, size_t* span, float w);
    void write(float layerWeight, Transform::Batch& batch) const;
  };
  struct Entry {
    const AnimationClip* clip;
    AnimBinding* binding;  // only while the layer is being made
    float localTime, weight;
    uint32_t bones;  // its first transform, one per track, in the bone list beside it
  };
  void bind(Object& root, const AnimationClip& clip, AnimBinding& binding);
  bool covers() const;  // the layer being made writes all the owed pose writes
  static uint64_t maskOf(const Transform* t) {
    return uint64_t{1} << ((reinterpret_cast<uintptr_t>(t) >> 6) & 63);
  }
  bool owes(const Transform* t) const;
  void put(Transform& t);  // the owed values of one transform
  void forget();           // nothing owed any more

  // Transform::Pending
  void settle(const Transform& reader) override;
  void settleAll() override;

  // The layer being made.
  std::vector<Entry> making_;
  std::vector<Transform*> makingBones_;
  bool makingWaits_ = true;
  // The owed pose: its layers' ends in `owed_`, and the transforms already given their values.
  std::vector<Entry> owed_;
  std::vector<Transform*> owedBones_;
  std::vector<uint32_t> owedLayers_;
  std::vector<const Transform*> done_;
  size_t left_ = 0;      // transforms still owed their values
  uint64_t owedMask_ = 0;  // maskOf() of every owed transform
  const Transform* settledFor_ = nullptr;
  Transform* root_ = nullptr;  // where the owed pose is noted; nullptr: nothing owed
  bool stepOwes_ = false;      // this step has already left a layer owed
  // Steps left that write at once: a pose that readers settled most of is likely read so again
  // (colliders on most bones), and waiting would only add the settling.
  int writeNow_ = 0;
  std::vector<Channel> channels_;  // a layer written at once
  Transform::Batch batch_;
};

}  // namespace eng
