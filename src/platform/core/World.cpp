/*
 * Keeps the running tree of objects: builds and attaches them, drives component callbacks, answers
 * lookups and switches scenes. A new tree goes through adopt, which links it to a parent or to the
 * roots, and activateTree then refreshes its active state; notifyActivation runs awake and
 * onEnable. Enabled components enter the phase lists that runList walks, but are called there only
 * once runStarts has started them. Destruction and scene changes asked for during a frame are
 * queued, and endOfFrame carries them out, destruction first. Lookups by name and class share one
 * process-wide index.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <unordered_map>
#include <filesystem>

#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace eng {

World& World::instance() {
  static World w;
  return w;
}

// ---- objects ---------------------------------------------------------------------------------

Object* World::createEmpty(std::string name, Transform* parent) {
  auto* o = new Object(std::move(name));
  adopt(o, parent, true);
  return o;
}

// The placement is in world space, even with a parent. The tree is adopted without being
// activated, then placed, and activated last, so awake and onEnable already see the final position
// and rotation.
Object* World::instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation, Transform* parent) {
  if (!t.ptr) {
    Log::warning("instantiate: no template" + (t.path.empty() ? std::string() : " (" + t.path + ")"));
    return nullptr;
  }
  std::vector<ContentError> errors;
  Object* o = Content::instance().build(*t.ptr, errors);
  if (!o) {
    for (auto& e : errors) Log::error(e.text());
    return nullptr;
  }
  adopt(o, parent, false);
  o->transform().setPosition(position);
  o->transform().setRotation(rotation);
  activateTree(*o);
  return o;
}

// The root's own active flag is cleared and activateTree is not called, so adoption runs no awake
// or onEnable. Without a template it hands over to instantiate, which warns and returns null.
Object* World::instantiateInactive(const TemplateRef& t, const Vec3& position, const Quat& rotation) {
  if (!t.ptr) return instantiate(t, position, rotation, nullptr);
  std::vector<ContentError> errors;
  Object* o = Content::instance().build(*t.ptr, errors);
  if (!o) {
    for (auto& e : errors) Log::error(e.text());
    return nullptr;
  }
  o->activeSelf_ = false;
  adopt(o, nullptr, false);
  o->transform().setPosition(position);
  o->transform().setRotation(rotation);
  return o;
}

// Keeps the local placement the template was built with, relative to the parent, so adopt can
// activate at once.
Object* World::instantiate(const TemplateRef& t, Transform* parent) {
  if (!t.ptr) return instantiate(t, Vec3(0), Quat(1, 0, 0, 0), parent);
  std::vector<ContentError> errors;
  Object* o = Content::instance().build(*t.ptr, errors);
  if (!o) {
    for (auto& e : errors) Log::error(e.text());
    return nullptr;
  }
  adopt(o, parent, true);
  return o;
}

// `root` must be a parentless tree that is not in the world yet: each object in it adds one to
// objectCount_, and destroyNow takes one off for each.
void World::adopt(Object* root, Transform* parent, bool activate) {
  noteStructureChange();
  // Mark the tree as in the world (no callbacks yet), attach it, then activate.
  std::vector<Object*> stack{root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->inWorld_ = true;
    o->activeInHierarchy_ = false;
    ++objectCount_;
    for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
  }
  if (parent) {
    // Read before the link is made, so that writers above the new parent play no part in these
    // values.
    Vec3 lp = root->transform().localPosition();
    Quat lr = root->transform().localRotation();
    Vec3 ls = root->transform().localScale();
    root->transform().parent_ = parent;
    // Without this, a transform that had already settled under its old chain would skip the
    // writers above its new parent.
    Transform::ancestryChanged();
    parent->children_.push_back(&root->transform());
    root->transform().localPos_ = lp;
    root->transform().localRot_ = lr;
    root->transform().localScale_ = ls;
    // The fields were written directly, past the setters, so the local matrix and the subtree's
    // world values must be marked stale here.
    root->transform().localChanged();
  } else {
    roots_.push_back(root);
  }
  if (activate) activateTree(*root);
}

void World::activateTree(Object& root) {
  Object* p = root.parent();
  root.refreshActive(p ? p->activeInHierarchy_ : true);
}

// Keeps roots_ in step after a change of parent; a move from one parent to another changes nothing
// here. A removal shifts the roots behind it and so spoils the index map, while an append leaves
// the known indices right.
void World::notifyReparented(Object& obj, bool wasRoot) {
  bool isRoot = obj.parent() == nullptr;
  if (wasRoot && !isRoot) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &obj), roots_.end());
    rootAtValid_ = false;
  }
  if (!wasRoot && isRoot) roots_.push_back(&obj);
}

namespace {

// The live components by their class, and per class asked for the classes that count as it.
// Kept for the whole process (components outlive scenes in tests and at exit).
struct ClassIndex {
  std::unordered_map<std::string, std::vector<Object*>, StringHash, std::equal_to<>> byName;
  std::unordered_map<const ComponentClass*, std::vector<Component*>> byClass;
  std::unordered_map<const ComponentClass*, std::vector<const ComponentClass*>> kinds;
  // A class keeps its entry in byClass even when its list runs empty, so the size changes only
  // when a class is indexed for the first time.
  size_t kindsFor = 0;  // byClass's size when `kinds` was made
  // Answers of componentsOfClass, each kept until the tree changes.
  struct Answer {
    // Holds structure_ + 1 as it was when the answer was made. `found` may point to components
    // freed since, so it is read only while this still matches.
    uint64_t structure = 0;
    std::vector<Component*> found;
  };
  std::unordered_map<const ComponentClass*, Answer> answers[2];  // [includeInactive]
};

// Allocated once and never deleted: a plain static could be destroyed at exit before the last
// component has unindexed itself.
ClassIndex& classIndex() {
  static ClassIndex* index = new ClassIndex;
  return *index;
}

// Whether a walk from the roots meets `o`: every object up to its root is in the scene and, unless
// inactive ones count, active.
bool reachedFromRoots(const Object* o, bool includeInactive) {
  for (; o; o = o->parent())
    if ((!includeInactive && !o->activeSelf()) || !o->inWorld()) return false;
  return true;
}

// The position a walk from the roots meets `o` at, to compare with std::vector's ordering:
// [root index, child position + 1, ...]; an object comes before its descendants (a prefix).
std::vector<int> walkPosition(const Object* o, const std::vector<Object*>& roots,
                              const std::unordered_map<const Object*, int>* rootAt) {
  // Filled from the object upwards and reversed at the end. The third child of the second root
  // gets [1, 3] and that root itself [1], so the root sorts first.
  std::vector<int> key;
  for (; o->parent(); o = o->parent()) {
    const auto& siblings = o->parent()->transform().children();
    key.push_back(static_cast<int>(std::find(siblings.begin(), siblings.end(), &o->transform()) - siblings.begin()) + 1);
  }
  // An object whose root is not listed gets an index past the last one and sorts behind the
  // others.
  int root = static_cast<int>(roots.size());
  if (rootAt) {
    if (auto it = rootAt->find(o); it != rootAt->end()) root = it->second;
  } else if (auto it = std::find(roots.begin(), roots.end(), o); it != roots.end()) {
    root = static_cast<int>(it - roots.begin());
  }
  key.push_back(root);
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

void World::indexName(Object& o) {
  if (o.nameSlot_ >= 0) return;
  std::vector<Object*>& v = classIndex().byName[o.name()];
  o.nameSlot_ = static_cast<int>(v.size());
  v.push_back(&o);
}

// The list is found by the object's present name, so this must run before the name changes. The
// last entry moves into the freed slot, which makes removal cheap but shuffles the list; find
// works out the order for itself.
void World::unindexName(Object& o) {
  if (o.nameSlot_ < 0) return;
  auto& byName = classIndex().byName;
  auto it = byName.find(o.name());
  std::vector<Object*>& v = it->second;
  const size_t slot = static_cast<size_t>(o.nameSlot_);
  v[slot] = v.back();
  v[slot]->nameSlot_ = static_cast<int>(slot);
  v.pop_back();
  if (v.empty()) byName.erase(it);
  // Must come last: if the object is itself the last entry, the swap above has just written its
  // slot back.
  o.nameSlot_ = -1;
}

void World::indexComponent(Component& c) {
  if (c.indexedAs_) return;
  noteStructureChange();
  ClassIndex& x = classIndex();
  const ComponentClass* cls = &c.componentClass();
  std::vector<Component*>& v = x.byClass[cls];
  // Kept as the key for removal and as the sign that the component is indexed.
  c.indexedAs_ = cls;
  c.classSlot_ = static_cast<int>(v.size());
  v.push_back(&c);
}

void World::unindexComponent(Component& c) {
  if (!c.indexedAs_) return;
  noteStructureChange();
  std::vector<Component*>& v = classIndex().byClass[c.indexedAs_];
  const size_t slot = static_cast<size_t>(c.classSlot_);
  v[slot] = v.back();
  v[slot]->classSlot_ = static_cast<int>(slot);
  v.pop_back();
  c.indexedAs_ = nullptr;
  c.classSlot_ = -1;
}

// Appends to `out` without clearing it. While the structure is unchanged the stored answer is
// copied; otherwise the indexed classes that count as `cls` are looked up and their components
// collected, sorted and stored.
void World::componentsOfClass(const ComponentClass& cls, bool includeInactive, std::vector<Component*>& out) const {
  ClassIndex& x = classIndex();
  // A newly indexed class may count as one asked for before, so the lists of kinds have to be made
  // again.
  if (x.kindsFor != x.byClass.size()) {
    x.kinds.clear();
    x.kindsFor = x.byClass.size();
  }
  ClassIndex::Answer& answer = x.answers[includeInactive ? 1 : 0][&cls];
  if (answer.structure == structure_ + 1) {
    out.insert(out.end(), answer.found.begin(), answer.found.end());
    return;
  }
  auto [kinds, made] = x.kinds.try_emplace(&cls);
  if (made)
    for (auto& [k, v] : x.byClass)
      if (k->isA(cls)) kinds->second.push_back(k);
  // `out` may already hold other results; only what is added from here on belongs to the stored
  // answer.
  const size_t start = out.size();
  collectOfClass(kinds->second, includeInactive, out);
  answer.found.assign(out.begin() + static_cast<long>(start), out.end());
  answer.structure = structure_ + 1;  // 0 is "never answered"
}

void World::collectOfClass(const std::vector<const ComponentClass*>& kinds, bool includeInactive,
                           std::vector<Component*>& out) const {
  ClassIndex& x = classIndex();
  // Those a walk from the roots reaches: every object up to a root in the scene, and active
  // unless inactive ones count.
  const size_t first = out.size();
  for (const ComponentClass* k : kinds)
    for (Component* c : x.byClass[k])
      if (reachedFromRoots(c->object_, includeInactive)) out.push_back(c);
  const size_t n = out.size() - first;
  if (n < 2) return;
  // Sorted by the walk's order: [root, child position + 1, ..., 0, component index]; the 0 puts an
  // object's own components before those of its children (which count from 1). The keys of all
  // of them share one buffer.
  static thread_local std::vector<int> keys;
  // Offsets rather than iterators, because keys may reallocate as it grows.
  static thread_local std::vector<std::pair<size_t, size_t>> spans;  // [begin, end) in keys, by found
  static thread_local std::vector<size_t> order;
  keys.clear();
  spans.clear();
  const auto& rootAt = rootIndexMap();
  for (size_t i = 0; i < n; ++i) {
    const Component* c = out[first + i];
    const Object* o = c->object_;
    // Each key is written from the component up to the root and then reversed in place. Component
    // 1 on root 0 gets [0, 0, 1], and component 0 on that root's third child gets [0, 3, 0, 0], so
    // the root's own component comes first.
    const size_t begin = keys.size();
    const auto& comps = o->components_;
    for (size_t j = 0; j < comps.size(); ++j)
      if (comps[j].get() == c) keys.push_back(static_cast<int>(j));
    keys.push_back(0);
    for (; o->parent(); o = o->parent()) {
      const auto& siblings = o->parent()->transform().children();
      keys.push_back(static_cast<int>(std::find(siblings.begin(), siblings.end(), &o->transform()) - siblings.begin()) + 1);
    }
    auto it = rootAt.find(o);
    keys.push_back(it != rootAt.end() ? it->second : static_cast<int>(roots_.size()));
    std::reverse(keys.begin() + static_cast<long>(begin), keys.end());
    spans.emplace_back(begin, keys.size());
  }
  order.resize(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::lexicographical_compare(keys.begin() + static_cast<long>(spans[a].first),
                                        keys.begin() + static_cast<long>(spans[a].second),
                                        keys.begin() + static_cast<long>(spans[b].first),
                                        keys.begin() + static_cast<long>(spans[b].second));
  });
  // The sorted order is applied through a second buffer, since writing in place would overwrite
  // entries still to be read. Results that were in `out` before the call keep their places.
  static thread_local std::vector<Component*> sorted;
  sorted.clear();
  for (size_t i : order) sorted.push_back(out[first + i]);
  std::copy(sorted.begin(), sorted.end(), out.begin() + static_cast<long>(first));
}

// Brought up to date when asked for. With 3 roots known and 5 present, only indices 3 and 4 are
// added; after a removal the map is filled again from 0.
const std::unordered_map<const Object*, int>& World::rootIndexMap() const {
  // Roots are appended at the end or removed; a removal moves the ones after it.
  if (!rootAtValid_) {
    rootAt_.clear();
    rootAtFor_ = 0;
    rootAtValid_ = true;
  }
  for (; rootAtFor_ < roots_.size(); ++rootAtFor_) rootAt_.emplace(roots_[rootAtFor_], static_cast<int>(rootAtFor_));
  return rootAt_;
}

int World::rootIndex(const Object& obj) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i] == &obj) return static_cast<int>(i);
  return -1;
}

// Each flag is changed before its callback, so a callback that leads back here does not run it
// twice. awoken_ is not cleared on deactivation, so awake is not repeated, while enabledCalled_
// is, which pairs each onEnable with one onDisable.
void World::notifyActivation(Object& obj, bool nowActive) {
  if (nowActive) {
    // Awake and onEnable, component by component (index loop: callbacks may add components).
    for (size_t i = 0; i < obj.components_.size(); ++i) {
      if (!obj.activeInHierarchy_) return;  // a callback deactivated the object
      Component* c = obj.components_[i].get();
      // A component queued for destruction is still in components_ but must not be woken or
      // enabled.
      if (c->destroyed_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        c->awake();
        if (!obj.activeInHierarchy_) return;
      }
      // awake runs even for a disabled component; onEnable and a place in the lists need enabled_
      // as well.
      if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        addToLists(*c);
        c->onEnable();
      }
    }
  } else {
    Scheduler::instance().stopAllOf(obj);
    for (size_t i = 0; i < obj.components_.size(); ++i) {
      Component* c = obj.components_[i].get();
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        removeFromLists(*c);
        c->onDisable();
      }
    }
  }
}

// Nothing happens on an inactive object, because notifyActivation reads enabled_ when the object
// becomes active.
void World::notifyEnabled(Component& c, bool nowEnabled) {
  if (!c.object_->activeInHierarchy_ || c.destroyed_) return;
  if (nowEnabled && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    addToLists(c);
    c.onEnable();
  } else if (!nowEnabled && c.enabledCalled_) {
    c.enabledCalled_ = false;
    removeFromLists(c);
    c.onDisable();
  }
}

void World::notifyComponentAdded(Component& c) {
  c.awoken_ = true;
  c.awake();
  // Tested after awake, which may have disabled the component, deactivated its object or already
  // brought about onEnable through notifyEnabled.
  if (c.enabled_ && c.object_->activeInHierarchy_ && !c.enabledCalled_ && !c.destroyed_) {
    c.enabledCalled_ = true;
    addToLists(c);
    c.onEnable();
  }
}

// Without a delay the object is only queued and stays in the world until endOfFrame, so code still
// using it in this frame has a live object. Further requests are then ignored.
void World::destroy(Object* obj, float delay) {
  if (!obj) return;
  if (delay > 0) {
    Scheduler::instance().destroyLater(*obj, delay);
    return;
  }
  if (obj->destroyRequested_) return;
  obj->destroyRequested_ = true;
  pendingDestroy_.emplace_back(obj);
}

void World::destroy(Component* c) {
  if (!c || c->destroyed_) return;
  // Set at once, although freeing waits for endOfFrame, so that the component cannot be enabled
  // again in between.
  c->destroyed_ = true;
  pendingComponentDestroy_.emplace_back(c);
}

void World::dontDestroyOnLoad(Object* obj) {
  if (!obj) return;
  // unloadScene reads the flag on roots only, so it would have no effect on a child.
  if (obj->parent()) {
    Log::warning("dontDestroyOnLoad applies to root objects only: \"" + obj->name() + "\"");
    return;
  }
  obj->persistent_ = true;
}

// ---- lookups ---------------------------------------------------------------------------------

namespace {
void withTag(Object& o, std::string_view tag, std::vector<Object*>& out) {
  // Ends the descent for the whole subtree, as nothing below an inactive object is active in the
  // hierarchy.
  if (!o.activeInHierarchy()) return;
  if (o.tag() == tag) out.push_back(&o);
  for (Transform* c : o.transform().children()) withTag(c->gameObject(), tag, out);
}
}  // namespace

Object* World::find(std::string_view name, bool includeInactive) const {
  // Paths are matched without regard to active flags, so includeInactive has no effect on them.
  if (name.find('/') != std::string_view::npos) return findPath(name);
  // The objects of that name, the first of them a walk from the roots meets (as findIn would).
  auto& byName = classIndex().byName;
  auto it = byName.find(name);
  if (it == byName.end()) return nullptr;
  Object* best = nullptr;
  std::vector<int> bestAt;
  for (Object* o : it->second) {
    if (o->isDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    bool reached = true;
    for (const Object* p = o; p && reached; p = p->parent())
      reached = p->inWorld() && (includeInactive || p->activeInHierarchy());
    if (!reached) continue;
    if (!best) {
      best = o;
      continue;
    }
    // Worked out only when a second candidate turns up; a name with a single match needs no
    // positions.
    if (bestAt.empty()) bestAt = walkPosition(best, roots_, &rootIndexMap());
    std::vector<int> at = walkPosition(o, roots_, &rootIndexMap());
    if (at < bestAt) {
      best = o;
      bestAt = std::move(at);
    }
  }
  return best;
}

// For "/A/B/C" the roots named "A" are tried in order, each asked for "B/C". Roots may share a
// name, so one that lacks the rest does not end the search.
Object* World::findPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (Object* r : roots_) {
    if (r->name() != first) continue;
    if (rest.empty()) return r;
    if (Transform* t = r->transform().find(rest)) return &t->gameObject();
  }
  return nullptr;
}

std::vector<Object*> World::findWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (Object* r : roots_) withTag(*r, tag, out);
  return out;
}

// ---- update lists ----------------------------------------------------------------------------

void World::addToLists(Component& c) {
  const ComponentClass& cls = c.componentClass();
  const bool want[kPhaseCount] = {cls.hasUpdate, cls.hasLateUpdate, cls.hasFixedUpdate, cls.hasGUI};
  for (int p = 0; p < kPhaseCount; ++p) {
    // A slot of 0 or more means the component is already in that list; adding it again would have
    // it called twice per pass.
    if (!want[p] || c.listSlot_[p] >= 0) continue;
    auto& list = lists_[p];
    if (!list.empty() && list.back() && list.back()->componentClass().executionOrder > cls.executionOrder)
      listDirty_[p] = true;
    c.listSlot_[p] = static_cast<int>(list.size());
    list.push_back(&c);
  }
  // A component disabled and enabled again before its start is queued twice; runStarts skips the
  // second entry because started_ is set by then.
  if (!c.started_) pendingStart_.push_back(&c);
}

// The place is set to null, not erased, because runList may be walking the list by index and the
// slots of the components behind it must stay right.
void World::removeFromLists(Component& c) {
  for (int p = 0; p < kPhaseCount; ++p) {
    if (c.listSlot_[p] < 0) continue;
    lists_[p][c.listSlot_[p]] = nullptr;
    c.listSlot_[p] = -1;
    ++listDead_[p];
  }
}

void World::runList(Phase p) {
  auto& list = lists_[p];
  // Empty places are tolerated until there are more than 64 and they fill over half the list: with
  // 65 of them, a list of 129 is compacted and one of 130 is not. A sort must drop them first,
  // since its comparison reads through each pointer.
  if (listDirty_[p] || (listDead_[p] > 64 && listDead_[p] * 2 > list.size())) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    if (listDirty_[p])
      std::stable_sort(list.begin(), list.end(), [](Component* a, Component* b) {
        return a->componentClass().executionOrder < b->componentClass().executionOrder;
      });
    // removeFromLists writes through these slots, so after any move they must be renumbered before
    // a callback runs.
    for (size_t i = 0; i < list.size(); ++i) list[i]->listSlot_[p] = static_cast<int>(i);
    listDirty_[p] = false;
    listDead_[p] = 0;
  }
  const size_t n = list.size();  // components added during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Null marks a component removed since the last compaction, perhaps earlier in this same pass.
    if (!c || !c->started_) continue;
    switch (p) {
      case kUpdate: c->update(); break;
      case kLate: c->lateUpdate(); break;
      case kFixed: c->fixedUpdate(); break;
      case kGUI: c->onGUI(); break;
      default: break;
    }
  }
}

void World::runStarts() {
  // start() may enable more components; these are appended and started in the same pass, so the
  // size is read anew each time. One that is inactive now is dropped and queued again by
  // addToLists when it is next enabled.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->start();
  }
  pendingStart_.clear();
}

void World::runUpdate() { runList(kUpdate); }
void World::runLateUpdate() { runList(kLate); }
void World::runFixedUpdate() { runList(kFixed); }
void World::runGUI() { runList(kGUI); }

// ---- destruction -----------------------------------------------------------------------------

void World::deactivateTree(Object& obj, bool destroying) {
  if (obj.activeInHierarchy_) {
    obj.activeInHierarchy_ = false;
    notifyActivation(obj, false);
  } else {
    Scheduler::instance().stopAllOf(obj);
  }
  // A copy, because callbacks may change the list of children during the walk.
  auto children = obj.transform().children();
  // The children pass false because callDestroy below walks the whole subtree itself; true would
  // send them onDestroy twice. It also means the tree's onDisable calls come before its first
  // onDestroy.
  for (Transform* c : children) deactivateTree(c->gameObject(), false);
  if (destroying) callDestroy(obj);
}

void World::callDestroy(Object& obj) {
  // Parents before children, in sibling order.
  for (auto& c : obj.components_) {
    // A component that never had awake gets no onDestroy either.
    if (c->awoken_) c->onDestroy();
    c->destroyed_ = true;
  }
  auto children = obj.transform().children();
  for (Transform* c : children) callDestroy(c->gameObject());
}

void World::forgetComponent(Component& c) {
  removeFromLists(c);
  // Replaced by null and not erased, so the index loop in runStarts keeps its place.
  std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
}

// Runs at once, so `obj` must not be used afterwards. The callbacks come first, while the tree is
// still linked and complete; then its components leave the lists, and the root is unlinked before
// it is deleted, so neither its parent nor roots_ keeps a dangling pointer.
void World::destroyNow(Object* obj) {
  noteStructureChange();
  if (!obj || !obj->inWorld_) return;
  obj->transform().settleFully();  // writers above owe it nothing once it is gone
  obj->destroyRequested_ = true;
  deactivateTree(*obj, true);
  // Forget the subtree's components, detach and free it.
  std::vector<Object*> stack{obj};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) forgetComponent(*c);
    o->inWorld_ = false;
    --objectCount_;
    for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
  }
  if (Transform* p = obj->transform().parent()) {
    auto& v = p->children_;
    v.erase(std::remove(v.begin(), v.end(), &obj->transform()), v.end());
    obj->transform().parent_ = nullptr;
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
    rootAtValid_ = false;
  }
  delete obj;
}

// The callbacks run while the component is still attached. Erasing it from components_ comes after
// the scheduler and the lists have let go of it, and `c` must not be used from then on.
void World::destroyComponentNow(Component* c) {
  Object& o = *c->object_;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->onDisable();
  }
  if (c->awoken_) c->onDestroy();
  Scheduler::instance().stopAll(*c);
  forgetComponent(*c);
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [c](auto& p) { return p.get() == c; });
  if (it != o.components_.end()) o.components_.erase(it);
  noteStructureChange();
}

void World::endOfFrame() {
  // onDestroy may destroy more: loop until nothing is pending.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    // The queue is taken over whole, so requests made by callbacks go into an empty one for the
    // next round instead of changing the list being walked.
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& r : comps)
      if (Component* c = r.get()) destroyComponentNow(c);
    auto objs = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& r : objs)
      if (Object* o = r.get()) destroyNow(o);
  }
  // loadSceneAsync sets framesLeft_ to 3, so two calls only raise the progress and the third sets
  // pendingScene_, which is acted on just below. Progress is held at 0.9 until loadSceneNow has
  // built the scene.
  if (async_ && !async_->done_) {
    // A background load reports progress over a few frames, then switches.
    if (--async_->framesLeft_ <= 0) {
      async_->progress_ = 0.9f;
      pendingScene_ = async_->scene_;
    } else {
      async_->progress_ = std::min(0.9f, async_->progress_ + 0.3f);
    }
  }
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    // Cleared before loading, so that a loadScene call made by a callback during the switch is
    // kept for the next endOfFrame.
    pendingScene_ = -1;
    loadSceneNow(index);
  }
}

// ---- scenes ----------------------------------------------------------------------------------

void World::setSceneList(std::vector<SceneInfo> scenes) { scenes_ = std::move(scenes); }

int World::sceneIndex(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& World::activeSceneName() const {
  static const std::string none;
  return activeScene_ >= 0 && activeScene_ < static_cast<int>(scenes_.size()) ? scenes_[activeScene_].name : none;
}

// Only checks and notes the index. True means the request was accepted, not that the scene is
// loaded, and a later request in the same frame replaces it.
bool World::loadScene(int index) {
  if (index < 0 || index >= static_cast<int>(scenes_.size())) {
    Log::error("no scene with index " + std::to_string(index));
    return false;
  }
  pendingScene_ = index;
  return true;
}

bool World::loadScene(std::string_view name) {
  int i = sceneIndex(name);
  if (i < 0) {
    Log::error("no scene named \"" + std::string(name) + "\"");
    return false;
  }
  return loadScene(i);
}

// The world owns the result: the pointer is good until the next accepted loadSceneAsync or
// clearAll.
AsyncLoad* World::loadSceneAsync(int index) {
  if (index < 0 || index >= static_cast<int>(scenes_.size())) {
    Log::error("no scene with index " + std::to_string(index));
    return nullptr;
  }
  async_ = std::make_unique<AsyncLoad>();
  async_->scene_ = index;
  async_->framesLeft_ = 3;
  return async_.get();
}

// The listeners run while the old scene still stands. The roots are copied because destroyNow
// removes entries from roots_.
void World::unloadScene() {
  for (auto& fn : unloadListeners_) fn();
  auto roots = roots_;
  for (Object* r : roots)
    if (!r->persistent_) destroyNow(r);
  Scheduler::instance().clear();
}

bool World::loadSceneNow(int index) {
  if (index < 0 || index >= static_cast<int>(scenes_.size())) {
    Log::error("no scene with index " + std::to_string(index));
    return false;
  }
  {
    // A scene whose file is missing is refused before anything is torn down.
    std::string abs;
    if (!Content::instance().resolve(scenes_[index].file, abs) || !std::filesystem::exists(abs)) {
      Log::error("scene \"" + scenes_[index].name + "\": no file " + scenes_[index].file + "; staying in this scene");
      return false;
    }
  }
  unloadScene();
  pendingDestroy_.clear();
  pendingComponentDestroy_.clear();
  activeScene_ = index;
  Time::state().levelLoadTime = Time::state().time;
  std::vector<ContentError> errors;
  bool ok = Content::instance().buildScene(scenes_[index].file, errors);
  for (auto& e : errors) Log::error(e.text());
  // A plain loadScene of the same index completes a waiting background load too.
  if (async_ && async_->scene_ == index) {
    async_->progress_ = 1;
    async_->done_ = true;
  }
  // Also called when buildScene returned false; the result goes only to the caller.
  for (auto& fn : loadedListeners_) fn(index);
  return ok;
}

void World::addSceneLoadedListener(std::function<void(int)> fn) { loadedListeners_.push_back(std::move(fn)); }
void World::addSceneUnloadListener(std::function<void()> fn) { unloadListeners_.push_back(std::move(fn)); }

// Unlike unloadScene this destroys persistent roots too. The lists, queues and listeners are
// emptied after the destruction, because onDisable and onDestroy may still add to them. The scene
// list itself is kept.
void World::clearAll() {
  for (auto& fn : unloadListeners_) fn();
  auto roots = roots_;
  for (Object* r : roots) destroyNow(r);
  roots_.clear();
  rootAtValid_ = false;
  noteStructureChange();
  for (auto& l : lists_) l.clear();
  for (auto& d : listDirty_) d = false;
  for (auto& d : listDead_) d = 0;
  pendingStart_.clear();
  pendingDestroy_.clear();
  pendingComponentDestroy_.clear();
  loadedListeners_.clear();
  unloadListeners_.clear();
  async_.reset();
  activeScene_ = -1;
  pendingScene_ = -1;
  quitRequested_ = false;
  objectCount_ = 0;
  Scheduler::instance().clear();
}

}  // namespace eng
