#pragma once
// Placement of an object: local position, rotation and scale relative to the parent, with world
// values derived on demand (cached until something above changes). Sibling order is kept as
// authored.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& gameObject() const { return owner_; }

  // ---- local ----
  const Vec3& localPosition() const {
    settle();
    return localPos_;
  }
  const Quat& localRotation() const {
    settle();
    return localRot_;
  }
  const Vec3& localScale() const {
    settle();
    return localScale_;
  }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(const Vec3& degrees);

  // ---- world ----
  Vec3 position() const {
    settle();
    update();
    return worldPos_;
  }
  Quat rotation() const {
    settle();
    update();
    return worldRot_;
  }
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const;
  void setEulerAngles(const Vec3& degrees);
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  const Mat4& localToWorld() const {
    settle();
    update();
    return world_;
  }
  Mat4 worldToLocal() const;

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;

  Vec3 transformPoint(const Vec3& local) const;
  Vec3 transformDirection(const Vec3& local) const;  // rotation only
  Vec3 transformVector(const Vec3& local) const;     // rotation and scale
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 inverseTransformDirection(const Vec3& world) const;

  void translate(const Vec3& delta, bool worldSpace = false);
  void rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void lookAt(const Vec3& target, const Vec3& up = math::kUp);

  // ---- hierarchy ----
  Transform* parent() const { return parent_; }
  // Re-parents (nullptr = scene root). worldPositionStays keeps the world placement; otherwise the
  // local values are kept and the world placement follows the new parent.
  void setParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  size_t childCount() const { return children_.size(); }
  Transform& child(size_t i) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name, active or not; "A/B" walks down.
  Transform* find(std::string_view path) const;
  // First descendant of that name at any depth, active or not (depth-first, in sibling order).
  Transform* findDeep(std::string_view name) const;
  void detachChildren();
  bool isChildOf(const Transform& other) const;  // true for itself too
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();

  // Changes whenever the world placement of this transform changes (physics and rendering sync):
  // a reader that kept the value it read sees a different one after any later move of this
  // transform or of one above it.
  uint32_t version() const {
    settle();
    if (unseen_) seen();
    return version_;
  }

  // Local values that a writer owes to transforms of this subtree and puts in place only when one
  // of them, or a transform below one, is read or written (an animation pose nobody has looked at
  // yet). Every read and write of a placement first has the writers above it settle; so does a
  // change of parent or the destruction of an object, for everything those writers owe.
  class Pending {
   public:
    // Puts in place what `reader`'s placement depends on: the values owed to it and to the
    // transforms above it.
    virtual void settle(const Transform& reader) = 0;
    // Puts in place everything still owed and stops being pending (clears itself from the root).
    virtual void settleAll() = 0;

   protected:
    ~Pending() = default;
  };
  // `p` now owes values to this subtree (nullptr: nothing any more). One writer per transform: one
  // already noted, if another, settles everything first. Noting a writer again orders it after
  // every writer noted before (writers on one chain settle in the order they were noted).
  void setPending(Pending* p);
  Pending* pending() const { return pending_; }
  // Has the writers above this transform (and its own) put in place what its placement depends on.
  void settle() const {
    if (pendingCount_ && !settling_ && settledAt_ != pendingNoted_) settleChain(false);
  }
  // Has the writers above this transform put in place everything they owe (before a change of
  // parent or a destruction below them).
  void settleFully() const {
    if (pendingCount_ && !settling_) settleChain(true);
  }

  // A batch of local writes to many transforms of one tree (an animation pose). Marking stops at
  // subtrees already marked and unread, so a pose costs one walk of the tree however its writes
  // are ordered. Writes are validated as the setters validate them.
  class Batch {
   public:
    void setLocalPosition(Transform& t, const Vec3& p);
    void setLocalRotation(Transform& t, const Quat& q);
    void setLocalScale(Transform& t, const Vec3& s);
    void end() {}
  };

 private:
  friend class Object;
  friend class World;
  friend class ContentBuilder;
  // The world placement of this subtree changes: new versions and world values worked out again
  // when next read. A subtree marked since anyone last read a version or a world value in it is
  // left as it is (it already is all marked).
  void markDirty();
  void settleChain(bool fully) const;
  void localChanged() {
    localStale_ = true;
    markDirty();
  }
  void seen() const;
  void update() const {
    if (dirty_) recompute();
  }
  void recompute() const;

  Object& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPos_{0};
  Quat localRot_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Mat4 local_{1};  // of the local values, made again when one of them changes
  mutable Mat4 world_{1};
  mutable Vec3 worldPos_{0};
  mutable Quat worldRot_{1, 0, 0, 0};
  mutable bool dirty_ = false;
  mutable bool localStale_ = true;
  // This transform and everything below it are dirty, with versions nobody has read since they
  // changed; cleared up the parent chain when a version or a world value below is read.
  mutable bool unseen_ = false;
  uint32_t version_ = 0;
  Pending* pending_ = nullptr;
  uint64_t pendingOrder_ = 0;
  // The count of writers noted when this transform last had the writers above it settle: nothing
  // more is owed to it until another is noted or its parents change.
  mutable uint64_t settledAt_ = 0;
  static inline size_t pendingCount_ = 0;  // transforms with a writer noted
  static inline bool settling_ = false;    // a writer is putting its values in place
  static inline uint64_t pendingNoted_ = 0;
  // Parents changed somewhere: what a transform was owed may differ.
  static void ancestryChanged() { ++pendingNoted_; }
};

}  // namespace eng
