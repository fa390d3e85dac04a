#include "platform/anim/AnimPose.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace eng {

AnimPose::Channel& AnimPose::channel(Transform* t, AnimProperty p) {
  for (Channel& c : channels_)
    if (c.t == t && c.prop == p) return c;
  channels_.push_back({t, p});
  return channels_.back();
}

void AnimPose::addClip(Object& root, const AnimationClip& clip, AnimBinding& binding, float time,
                       WrapMode wrap, float weight) {
  if (!(weight > 0)) return;
  std::vector<Ref<Object>>& targets = binding.targets;
  bool& warned = binding.warned;
  if (targets.size() != clip.tracks.size()) {
    targets.assign(clip.tracks.size(), Ref<Object>());
    binding.spans.assign(clip.tracks.size(), 0);
  }
  const float lt = clip.localTime(time, wrap);
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimTrack& tr = clip.tracks[i];
    Object* target = targets[i].get();
    if (!target) {
      Transform* t = tr.path.empty() ? &root.transform() : root.transform().find(tr.path);
      if (!t) {
        if (!warned)
          Log::warning("clip '" + clip.name + "' on '" + root.path() + "': no child '" + tr.path +
                       "' to animate");
        continue;
      }
      target = &t->gameObject();
      targets[i] = Ref<Object>(target);
    }
    Channel& c = channel(&target->transform(), tr.property);
    if (tr.property == AnimProperty::Rotation) {
      Quat q = clip.sampleRot(tr, lt, &binding.spans[i]);
      // Keep the sum in one hemisphere so opposite-signed equal rotations do not cancel.
      if (c.weight > 0 && glm::dot(c.rot, q) < 0) q = -q;
      c.rot = Quat(c.rot.w + q.w * weight, c.rot.x + q.x * weight, c.rot.y + q.y * weight,
                   c.rot.z + q.z * weight);
    } else {
      c.sum += clip.sampleVec(tr, lt, &binding.spans[i]) * weight;
    }
    c.weight += weight;
  }
  // One warning per component and missing path set, not one per frame.
  for (auto& r : targets)
    if (!r) warned = true;
}

void AnimPose::apply(float layerWeight) {
  apply(layerWeight, batch_);
  batch_.end();
}

void AnimPose::apply(float layerWeight, Transform::Batch& batch) const {
  if (!(layerWeight > 0)) return;
  const float lw = layerWeight > 1 ? 1 : layerWeight;
  for (const Channel& c : channels_) {
    if (!(c.weight > 0)) continue;
    Transform& t = *c.t;
    switch (c.prop) {
      case AnimProperty::Position: {
        const Vec3 v = c.sum / c.weight;
        batch.setLocalPosition(t, lw >= 1 ? v : glm::mix(t.localPosition(), v, lw));
        break;
      }
      case AnimProperty::Scale: {
        const Vec3 v = c.sum / c.weight;
        batch.setLocalScale(t, lw >= 1 ? v : glm::mix(t.localScale(), v, lw));
        break;
      }
      case AnimProperty::Rotation: {
        const float len = glm::length(c.rot);
        if (!(len > 0)) break;
        const Quat q = c.rot / len;
        batch.setLocalRotation(t, lw >= 1 ? q : glm::slerp(t.localRotation(), q, lw));
        break;
      }
    }
  }
}

}  // namespace eng
