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
  const Vec3& localPosition() const { return localPos_; }
  const Quat& localRotation() const { return localRot_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(const Vec3& degrees);

  // ---- world ----
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const;
  void setEulerAngles(const Vec3& degrees);
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  const Mat4& localToWorld() const;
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

  // Bumped whenever the world placement of this transform changes (physics and rendering sync).
  uint32_t version() const { return version_; }

  // A batch of local writes to many transforms of one tree (an animation pose): each write
  // changes only the local value, and end() marks every written subtree dirty once, where single
  // writes would walk a subtree per write. Writes are validated as the setters validate them.
  class Batch {
   public:
    void setLocalPosition(Transform& t, const Vec3& p);
    void setLocalRotation(Transform& t, const Quat& q);
    void setLocalScale(Transform& t, const Vec3& s);
    void end();
    ~Batch() { end(); }

   private:
    void touched(Transform& t);
    std::vector<Transform*> written_;
  };

 private:
  friend class Object;
  friend class World;
  friend class ContentBuilder;
  void markDirty();
  // Marks the subtree once in a marking pass: a transform already marked in `pass` is skipped.
  void markDirtyInPass(uint32_t pass);
  void update() const;

  Object& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPos_{0};
  Quat localRot_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Mat4 world_{1};
  mutable Vec3 worldPos_{0};
  mutable Quat worldRot_{1, 0, 0, 0};
  mutable bool dirty_ = false;
  uint32_t version_ = 0;
  uint32_t markPass_ = 0;
};

}  // namespace eng
