#pragma once
// A scene object: name, tag, layer (0-31), active flag, a transform with parent and children, and
// components. Objects are created by the world (from content, templates or createEmpty) and are
// referred to across frames by Ref<Object>.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"
#include "platform/core/Value.h"

namespace eng {

class Object final : public Entity {
 public:
  explicit Object(std::string name = "GameObject");
  ~Object() override;

  const std::string& name() const { return name_; }
  void setName(std::string n);
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);           // clamped to 0..31 with a log line
  void setLayerRecursive(int layer);  // this object and all descendants, active or not
  uint32_t layerMask() const { return 1u << layer_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // No-op when unchanged; otherwise runs awake/onEnable or onDisable down the hierarchy.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Object* parent() const {
    const Transform* p = transform_.parent();
    return p ? &p->gameObject() : nullptr;
  }
  Object& root();
  // Path from the scene root, "/Canvas/HUD/TxtCash".
  std::string path() const;

  // ---- components ----
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  // Self first, then descendants depth-first in sibling order.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  // Appends them to `out` (the same order), for walks over many roots.
  template <class T>
  void collectComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // Self first, then each ancestor.
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const;
  Component* getComponent(const ComponentClass& cls) const;
  Component* getComponent(std::string_view className) const;

  // Adds a component at run time; it gets awake (and onEnable) at once if the object is active.
  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(T::staticClass()));
  }
  Component* addComponent(const ComponentClass& cls);

  // ---- messages ----
  // Calls `op` on every component of this object that has it; true when one did.
  bool sendMessage(std::string_view op, const Value& arg = {});
  // This object, then each ancestor.
  bool sendMessageUpwards(std::string_view op, const Value& arg = {});
  // This object and every active descendant.
  bool broadcastMessage(std::string_view op, const Value& arg = {});

  bool isDestroyed() const { return destroyRequested_; }
  bool inWorld() const { return inWorld_; }  // attached to the scene (not being built, not freed)
  bool isPersistent() const { return persistent_; }
  // Whether the object belongs to a tree marked to survive scene loads.
  bool isPersistentRoot() const;

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  friend class ContentBuilder;
  void collectInChildren(const ComponentClass* cls, bool includeInactive, bool firstOnly,
                         std::vector<Component*>& out) const;
  void refreshActive(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  int nameSlot_ = -1;  // position among the objects of its name (the world's index)
  bool activeInHierarchy_ = false;  // becomes true when placed in the world
  bool inWorld_ = false;            // false while being built from content
  bool destroyRequested_ = false;
  bool persistent_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- template implementations ----------------------------------------------------------------
namespace detail {
// A class declared with TORVANE_COMPONENT is tested against the class table (a few pointer
// compares); any other type (an interface, a class without its own table) by dynamic_cast.
template <class T>
concept OwnClassTable = requires { typename T::SelfComponent; } && std::is_same_v<typename T::SelfComponent, T>;
template <class T>
T* componentAs(Component* c) {
  if constexpr (OwnClassTable<T>)
    return c->componentClass().isA(T::staticClass()) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T>
T* Object::getComponent() const {
  for (auto& c : components_)
    if (auto* t = detail::componentAs<T>(c.get())) return t;
  return nullptr;
}
template <class T>
std::vector<T*> Object::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
  return out;
}
template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && inWorld_) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (Transform* ch : transform_.children()) {
    const Object& o = ch->gameObject();
    if (!includeInactive && !o.activeSelf_) continue;
    if (auto* t = o.getComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}
template <class T>
void Object::collectComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeSelf_) return;
  for (auto& c : components_)
    if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
  for (Transform* ch : transform_.children()) ch->gameObject().collectComponentsInChildren<T>(out, includeInactive);
}
template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectComponentsInChildren<T>(out, includeInactive);
  return out;
}
template <class T>
T* Object::getComponentInParent(bool includeInactive) const {
  for (const Object* o = this; o; o = o->parent()) {
    if (!includeInactive && !o->activeInHierarchy_ && o->inWorld_) continue;
    if (auto* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace eng
