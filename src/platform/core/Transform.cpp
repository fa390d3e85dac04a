/*
 * Stores each object's local position, rotation and scale, and derives cached world values from
 * them through the parent chain. Setters refuse invalid input, store the local value and report
 * the change; recompute later rebuilds the world matrix, rotation and position from the parent's.
 * World-space setters convert into the parent's space and end in the local setters. A pending
 * writer noted on a transform still owes placements below it, so local setters settle such writers
 * before they write, and setParent does so before the hierarchy changes.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace eng {

void Transform::markDirty() {
  // The transform itself always moves on to a new version: a reader may have kept the one it has
  // without reading the placement (a writer that notes the version of what it wrote).
  ++version_;
  dirty_ = true;
  // An unseen child has not been read since it was last marked, so its whole subtree is still
  // marked and can be skipped. Moving a parent of 100 children twice with no read in between
  // visits the children once.
  for (Transform* c : children_)
    if (!c->unseen_) c->markDirty();
  unseen_ = true;
}

// The walk may stop at the first ancestor already seen, because a seen transform never sits below
// an unseen one.
void Transform::seen() const {
  // Everything above stays marked but is no longer "all unseen" below.
  for (const Transform* t = this; t && t->unseen_; t = t->parent_) t->unseen_ = false;
}

void Transform::setPending(Pending* p) {
  if (p && pending_ && pending_ != p) settleChain(true);  // the other writer clears itself
  // The count moves only when a writer appears or goes; noting the same writer again leaves it
  // alone but gives it a newer order number.
  if (!pending_ != !p) pendingCount_ += p ? 1 : -1;
  pending_ = p;
  pendingOrder_ = p ? ++pendingNoted_ : 0;
}

// With fully set, the writers above finish everything they owe; otherwise they settle just this
// transform.
void Transform::settleChain(bool fully) const {
  // The writers above, in the order they were noted (almost always just one).
  Transform* one = nullptr;
  // Counting first spares the usual single-writer case the vector and the sort.
  size_t n = 0;
  for (const Transform* t = this; t; t = t->parent_)
    if (t->pending_) {
      one = const_cast<Transform*>(t);
      ++n;
    }
  if (!fully) settledAt_ = pendingNoted_;
  if (n == 0) return;
  std::vector<Transform*> found;
  if (n > 1) {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->pending_) found.push_back(const_cast<Transform*>(t));
    std::sort(found.begin(), found.end(),
              [](const Transform* a, const Transform* b) { return a->pendingOrder_ < b->pendingOrder_; });
  }
  // Reads and writes the writers make while settling settle nothing themselves.
  const bool was = settling_;
  settling_ = true;
  auto settleOne = [&](Transform* t) {
    // Looked up again here, since settling an earlier writer may have cleared this one.
    if (Pending* p = t->pending_) {
      if (fully)
        p->settleAll();
      else
        p->settle(*this);
    }
  };
  if (n == 1)
    settleOne(one);
  else
    for (Transform* t : found) settleOne(t);
  // Restores the former value instead of false, so a nested call does not end the outer call's
  // guard.
  settling_ = was;
}

void Transform::Batch::setLocalPosition(Transform& t, const Vec3& p) {
  t.settle();
  if (!math::isFinite(p)) return t.setLocalPosition(p);  // the setter logs the refusal
  t.localPos_ = p;
  t.localChanged();
}

void Transform::Batch::setLocalRotation(Transform& t, const Quat& q) {
  t.settle();
  // Keep this test equal to the one in Transform::setLocalRotation: input rejected here is handed
  // to that setter to be refused.
  if (!math::isFinite(q) || glm::length(q) < 1e-6f) return t.setLocalRotation(q);
  t.localRot_ = glm::normalize(q);
  t.localChanged();
}

void Transform::Batch::setLocalScale(Transform& t, const Vec3& s) {
  t.settle();
  if (!math::isFinite(s)) return t.setLocalScale(s);
  t.localScale_ = s;
  t.localChanged();
}

// The local matrix is cached apart from the world one, so when only the parent moved, just the
// product is redone. A child at local (1,0,0) under an unrotated parent at (10,0,0) with scale 2
// lands at (12,0,0).
void Transform::recompute() const {
  seen();
  if (localStale_) {
    local_ = glm::translate(Mat4(1), localPos_) * glm::mat4_cast(localRot_) * glm::scale(Mat4(1), localScale_);
    localStale_ = false;
  }
  const Mat4& local = local_;
  if (parent_) {
    parent_->update();
    world_ = parent_->world_ * local;
    // Rotation is combined from quaternions, not taken out of the matrix, so scale cannot distort
    // it; normalizing stops rounding drift down the chain.
    worldRot_ = glm::normalize(parent_->worldRot_ * localRot_);
  } else {
    world_ = local;
    worldRot_ = localRot_;
  }
  worldPos_ = Vec3(world_[3]);
  dirty_ = false;
}

void Transform::setLocalPosition(const Vec3& p) {
  settle();
  if (!math::isFinite(p)) {
    Log::warning("refused a non-finite position for \"" + owner_.name() + "\"");
    return;
  }
  localPos_ = p;
  localChanged();
}
void Transform::setLocalRotation(const Quat& q) {
  settle();
  // A quaternion of almost zero length has no direction to normalize.
  if (!math::isFinite(q) || glm::length(q) < 1e-6f) {
    Log::warning("refused an invalid rotation for \"" + owner_.name() + "\"");
    return;
  }
  localRot_ = glm::normalize(q);
  localChanged();
}
void Transform::setLocalScale(const Vec3& s) {
  settle();
  if (!math::isFinite(s)) {
    Log::warning("refused a non-finite scale for \"" + owner_.name() + "\"");
    return;
  }
  localScale_ = s;
  localChanged();
}
Vec3 Transform::localEulerAngles() const { return math::eulerAngles(localRotation()); }
void Transform::setLocalEulerAngles(const Vec3& d) { setLocalRotation(math::euler(d)); }

// Multiplies scales per axis up the chain and ignores rotation, so it is only approximate under a
// rotated child of an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
  settle();
  Vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

void Transform::setPosition(const Vec3& p) {
  if (!math::isFinite(p)) {
    Log::warning("refused a non-finite position for \"" + owner_.name() + "\"");
    return;
  }
  setLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1)) : p);
}
void Transform::setRotation(const Quat& q) {
  if (!math::isFinite(q) || glm::length(q) < 1e-6f) {
    Log::warning("refused an invalid rotation for \"" + owner_.name() + "\"");
    return;
  }
  // Chosen so that parent rotation times local rotation gives q: a world yaw of 120 degrees under
  // a parent yawed 90 stores 30.
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * glm::normalize(q) : q);
}
Vec3 Transform::eulerAngles() const { return math::eulerAngles(rotation()); }
void Transform::setEulerAngles(const Vec3& d) { setRotation(math::euler(d)); }
void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

Vec3 Transform::forward() const { return rotation() * math::kForward; }
Vec3 Transform::right() const { return rotation() * math::kRight; }
Vec3 Transform::up() const { return rotation() * math::kUp; }

// For an unrotated root at (5,0,0) with scale 2, (1,0,0) becomes (7,0,0) as a point, (2,0,0) as a
// vector, where w = 0 drops the translation, and (1,0,0) as a direction.
Vec3 Transform::transformPoint(const Vec3& l) const { return Vec3(localToWorld() * Vec4(l, 1)); }
Vec3 Transform::transformDirection(const Vec3& l) const { return rotation() * l; }
Vec3 Transform::transformVector(const Vec3& l) const { return Vec3(localToWorld() * Vec4(l, 0)); }
Vec3 Transform::inverseTransformPoint(const Vec3& w) const { return Vec3(worldToLocal() * Vec4(w, 1)); }
Vec3 Transform::inverseTransformDirection(const Vec3& w) const { return glm::inverse(rotation()) * w; }

void Transform::translate(const Vec3& d, bool worldSpace) {
  setPosition(position() + (worldSpace ? d : transformDirection(d)));
}
// Multiplying on the left turns about the world axes, on the right about the object's own.
void Transform::rotate(const Vec3& e, bool worldSpace) {
  Quat q = math::euler(e);
  if (worldSpace)
    setRotation(q * rotation());
  else
    setLocalRotation(localRotation() * q);
}
void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = math::angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}
void Transform::lookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // At the target itself there is no direction to face, so the rotation stays.
  if (glm::length(d) < 1e-7f) return;
  setRotation(math::lookRotation(d, up));
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  // What the writers above owe below here is put in place while it still is below them.
  settleFully();
  // Starting at p also catches parenting to itself; a cycle would make the walks up the parents
  // endless.
  for (Transform* a = p; a; a = a->parent_)
    if (a == this) {
      Log::warning("refused to parent \"" + owner_.name() + "\" under its own descendant");
      return;
    }
  // World placement is read before unlinking, since afterwards it would be worked out from the new
  // parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  World& world = World::instance();
  bool wasRoot = parent_ == nullptr;
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = p;
  ancestryChanged();
  if (p) p->children_.push_back(this);
  World::noteStructureChange();
  if (owner_.inWorld_) world.notifyReparented(owner_, wasRoot);
  if (worldPositionStays) {
    if (p) {
      localPos_ = Vec3(p->worldToLocal() * Vec4(wp, 1));
      localRot_ = glm::normalize(glm::inverse(p->rotation()) * wr);
      Vec3 ps = p->lossyScale();
      // World scale 6 under a parent scale of 3 becomes 2; a zero parent axis gives 0 instead of a
      // division by zero.
      localScale_ = Vec3(ps.x ? ws.x / ps.x : 0, ps.y ? ws.y / ps.y : 0, ps.z ? ws.z / ps.z : 0);
    } else {
      localPos_ = wp;
      localRot_ = wr;
      localScale_ = ws;
    }
  }
  localChanged();
  if (owner_.inWorld_) owner_.refreshActive(p ? p->owner_.activeInHierarchy() : true);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// at() throws std::out_of_range for a bad index.
Transform& Transform::child(size_t i) const { return *children_.at(i); }

// An empty path yields this transform, and ".." above the root yields null. Only the first child
// matching a part is followed, with no return to a later sibling of the same name.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      cur = cur->parent_;
      if (!cur) return nullptr;
      continue;
    }
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

// Depth first: a match below the first child wins over a later direct child. This transform's own
// name is not tested.
Transform* Transform::findDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->owner_.name() == name) return c;
    if (Transform* d = c->findDeep(name)) return d;
  }
  return nullptr;
}

void Transform::detachChildren() {
  // setParent removes the child from children_, so the loop needs a copy.
  auto copy = children_;
  for (Transform* c : copy) c->setParent(nullptr, true);
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return World::instance().rootIndex(owner_);
  const auto& v = parent_->children_;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == this) return static_cast<int>(i);
  return -1;
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;  // root order is the world's
  World::noteStructureChange();
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  // The index applies to the list without this transform: in A, B, C, moving A to 1 gives B, A, C.
  // setAsLastSibling passes 3 there, which is clamped to 2, the end.
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
}

void Transform::setAsLastSibling() {
  if (parent_) setSiblingIndex(static_cast<int>(parent_->children_.size()));
}

}  // namespace eng
