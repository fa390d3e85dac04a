#include "platform/anim/AnimPose.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace eng {

namespace {
bool gDeferred = true;
// After a pose that readers settled most of, the steps that write at once before one waits again.
constexpr int kWriteNowSteps = 16;
}  // namespace

void AnimPose::setDeferred(bool on) {
  gDeferred = on;
}
bool AnimPose::deferred() {
  return gDeferred;
}

void AnimPose::Channel::add(const AnimationClip& clip, const AnimTrack& tr, float lt, size_t* span, float w) {
  if (prop == AnimProperty::Rotation) {
    Quat q = clip.sampleRot(tr, lt, span);
    // Keep the sum in one hemisphere so opposite-signed equal rotations do not cancel.
    if (weight > 0 && glm::dot(rot, q) < 0) q = -q;
    rot = Quat(rot.w + q.w * w, rot.x + q.x * w, rot.y + q.y * w, rot.z + q.z * w);
  } else {
    sum += clip.sampleVec(tr, lt, span) * w;
  }
  weight += w;
}

void AnimPose::Channel::write(float layerWeight, Transform::Batch& batch) const {
  if (!(weight > 0)) return;
  const float lw = layerWeight > 1 ? 1 : layerWeight;
  switch (prop) {
    case AnimProperty::Position: {
      const Vec3 v = sum / weight;
      batch.setLocalPosition(*t, lw >= 1 ? v : glm::mix(t->localPosition(), v, lw));
      break;
    }
    case AnimProperty::Scale: {
      const Vec3 v = sum / weight;
      batch.setLocalScale(*t, lw >= 1 ? v : glm::mix(t->localScale(), v, lw));
      break;
    }
    case AnimProperty::Rotation: {
      const float len = glm::length(rot);
      if (!(len > 0)) break;
      const Quat q = rot / len;
      batch.setLocalRotation(*t, lw >= 1 ? q : glm::slerp(t->localRotation(), q, lw));
      break;
    }
  }
}

void AnimPose::bind(Object& root, const AnimationClip& clip, AnimBinding& b) {
  const size_t n = clip.tracks.size();
  if (b.targets.size() != n) {
    b.targets.assign(n, Ref<Object>());
    b.spans.assign(n, 0);
    b.checked = 0;
  }
  // Targets are found once; a missing one is looked for again every time, a found one again only
  // when the tree changed (it may be gone, or have left the animated object).
  const uint64_t now = World::structureCount() + 1;
  if (b.checked == now && !b.missing) return;
  b.bones.assign(n, nullptr);
  b.missing = false;
  b.below = true;
  for (size_t i = 0; i < n; ++i) {
    const AnimTrack& tr = clip.tracks[i];
    Object* target = b.targets[i].get();
    if (!target) {
      Transform* t = tr.path.empty() ? &root.transform() : root.transform().find(tr.path);
      if (!t) {
        if (!b.warned)
          Log::warning("clip '" + clip.name + "' on '" + root.path() + "': no child '" + tr.path +
                       "' to animate");
        b.missing = true;
        continue;
      }
      target = &t->gameObject();
      b.targets[i] = Ref<Object>(target);
    }
    b.bones[i] = &target->transform();
    if (!b.bones[i]->isChildOf(root.transform())) b.below = false;
  }
  // One warning per component and missing path set, not one per frame.
  if (b.missing) b.warned = true;
  b.distinct = 0;
  b.mask = 0;
  for (size_t i = 0; i < n; ++i)
    if (b.bones[i] && std::find(b.bones.begin(), b.bones.begin() + i, b.bones[i]) == b.bones.begin() + i) {
      ++b.distinct;
      b.mask |= maskOf(b.bones[i]);
    }
  b.checked = now;
}

void AnimPose::addClip(Object& root, const AnimationClip& clip, AnimBinding& binding, float time,
                       WrapMode wrap, float weight, bool lasting) {
  if (!(weight > 0)) return;
  bind(root, clip, binding);
  making_.push_back({&clip, &binding, clip.localTime(time, wrap), weight, static_cast<uint32_t>(makingBones_.size())});
  makingBones_.insert(makingBones_.end(), binding.bones.begin(), binding.bones.end());
  makingWaits_ = makingWaits_ && lasting && binding.below;
}

bool AnimPose::covers() const {
  for (const Entry& o : owed_) {
    const size_t n = o.clip->tracks.size();
    bool found = false;
    for (const Entry& m : making_)
      if (m.clip == o.clip && std::equal(owedBones_.begin() + o.bones, owedBones_.begin() + o.bones + n,
                                         makingBones_.begin() + m.bones)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

void AnimPose::endLayer(Object& root, float layerWeight) {
  struct Reset {
    AnimPose& p;
    ~Reset() {
      p.making_.clear();
      p.makingBones_.clear();
      p.makingWaits_ = true;
    }
  } reset{*this};
  if (!(layerWeight > 0) || making_.empty()) return;
  if (!gDeferred || layerWeight < 1 || !makingWaits_ || writeNow_ > 0) {
    // Written now (a partial layer blends with what is there, which a read settles first).
    channels_.clear();
    for (const Entry& e : making_) {
      const std::vector<AnimTrack>& tracks = e.clip->tracks;
      for (size_t i = 0; i < tracks.size(); ++i) {
        Transform* t = makingBones_[e.bones + i];
        if (!t) continue;
        Channel* c = nullptr;
        for (Channel& k : channels_)
          if (k.t == t && k.prop == tracks[i].property) {
            c = &k;
            break;
          }
        if (!c) c = &channels_.emplace_back(Channel{t, tracks[i].property});
        c->add(*e.clip, tracks[i], e.localTime, &e.binding->spans[i], e.weight);
      }
    }
    for (const Channel& c : channels_) c.write(layerWeight, batch_);
    batch_.end();
    return;
  }
  const size_t distinct = making_.size() == 1 ? making_.front().binding->distinct : 0;
  uint64_t mask = 0;
  for (Entry& e : making_) {
    mask |= e.binding->mask;
    e.binding = nullptr;
  }
  auto countLeft = [this] {
    left_ = 0;
    for (size_t i = 0; i < owedBones_.size(); ++i)
      if (owedBones_[i] && std::find(owedBones_.begin(), owedBones_.begin() + i, owedBones_[i]) == owedBones_.begin() + i)
        ++left_;
  };
  if (root_ && stepOwes_ && done_.empty()) {  // one more layer of this step's pose, on top
    const uint32_t base = static_cast<uint32_t>(owedBones_.size());
    for (Entry& e : making_) {
      e.bones += base;
      owed_.push_back(e);
    }
    owedBones_.insert(owedBones_.end(), makingBones_.begin(), makingBones_.end());
    owedLayers_.push_back(static_cast<uint32_t>(owed_.size()));
    owedMask_ |= mask;
    settledFor_ = nullptr;
    countLeft();
    root_->setPending(this);  // more is owed: readers that settled must look again
    return;
  }
  // Readers that settled most of the last pose will likely read most of this one too.
  if (root_ && !stepOwes_ && done_.size() * 2 > done_.size() + left_) writeNow_ = kWriteNowSteps;
  // What the pose owed still counts where this one does not write over all of it.
  if (root_ && (stepOwes_ || !covers())) settleOwed();
  owed_.swap(making_);
  owedBones_.swap(makingBones_);
  owedLayers_.assign(1, static_cast<uint32_t>(owed_.size()));
  done_.clear();
  settledFor_ = nullptr;
  owedMask_ = mask;
  if (owed_.size() == 1)
    left_ = distinct;
  else
    countLeft();
  root_ = &root.transform();
  root_->setPending(this);  // ordered after every pose noted before
  stepOwes_ = true;
  if (left_ == 0) forget();
}

bool AnimPose::owes(const Transform* t) const {
  if (!(owedMask_ & maskOf(t))) return false;
  return std::find(owedBones_.begin(), owedBones_.end(), t) != owedBones_.end() &&
         std::find(done_.begin(), done_.end(), t) == done_.end();
}

void AnimPose::put(Transform& t) {
  done_.push_back(&t);
  --left_;
  uint32_t first = 0;
  for (const uint32_t end : owedLayers_) {
    Channel ch[3] = {{&t, AnimProperty::Position}, {&t, AnimProperty::Rotation}, {&t, AnimProperty::Scale}};
    for (uint32_t k = first; k < end; ++k) {
      const Entry& e = owed_[k];
      const std::vector<AnimTrack>& tracks = e.clip->tracks;
      for (size_t i = 0; i < tracks.size(); ++i)
        if (owedBones_[e.bones + i] == &t)
          ch[static_cast<int>(tracks[i].property)].add(*e.clip, tracks[i], e.localTime, nullptr, e.weight);
    }
    for (const Channel& c : ch) c.write(1, batch_);
    first = end;
  }
  batch_.end();
}

void AnimPose::settle(const Transform& reader) {
  if (&reader == settledFor_) return;
  for (const Transform* t = &reader; t; t = t->parent()) {
    if (owes(t)) put(*const_cast<Transform*>(t));
    if (t == root_) break;
  }
  settledFor_ = &reader;
  if (left_ == 0) {  // reads below need not look here any more
    forget();
    writeNow_ = kWriteNowSteps;
  }
}

void AnimPose::settleAll() {
  for (Transform* t : owedBones_)
    if (t && owes(t)) put(*t);
  forget();
}

void AnimPose::forget() {
  Transform* root = root_;
  root_ = nullptr;
  owed_.clear();
  owedBones_.clear();
  owedLayers_.clear();
  done_.clear();
  left_ = 0;
  owedMask_ = 0;
  settledFor_ = nullptr;
  root->setPending(nullptr);
}

}  // namespace eng
