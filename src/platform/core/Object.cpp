/*
 * Keeps an object's name, active state, components and children in step with the world's indexes.
 * The active flag is resolved downwards: setActive() records the object's own flag and
 * refreshActive() combines it with the parent's result, telling the world of each object whose
 * result changed. Messages run through components in list order and may go on to ancestors or
 * descendants; handlers can change the tree meanwhile, so the walks use copies, handles or
 * indexes. Components and child objects are owned here and die with the object.
 */
#include "platform/core/Object.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace eng {

Object::Object(std::string name) : name_(std::move(name)), transform_(*this) { World::indexName(*this); }

void Object::setName(std::string n) {
  // Must come before the name changes, as the world indexes objects by name.
  World::unindexName(*this);
  name_ = std::move(n);
  World::indexName(*this);
}

Object::~Object() {
  World::unindexName(*this);
  // Components go first (their handles die), then the children (owned through the transform).
  components_.clear();
  auto children = transform_.children_;
  transform_.children_.clear();
  World::noteStructureChange();
  for (Transform* c : children) {
    // With the link cut, the child finds no parent during its own teardown.
    c->parent_ = nullptr;
    delete &c->gameObject();
  }
}

void Object::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::warning("layer " + std::to_string(layer) + " out of range 0..31 for \"" + name_ + "\"; clamped");
    // layerMask() shifts a 32-bit value by the layer, so it has to stay in 0..31; 40 becomes 31
    // and -3 becomes 0.
    layer = layer < 0 ? 0 : 31;
  }
  layer_ = layer;
}

void Object::setLayerRecursive(int layer) {
  setLayer(layer);
  for (Transform* c : transform_.children()) c->gameObject().setLayerRecursive(layer);
}

bool Object::isPersistentRoot() const {
  const Object* o = this;
  while (o->parent()) o = o->parent();
  return o->persistent_;
}

Object& Object::root() { return transform_.root().gameObject(); }

std::string Object::path() const {
  std::string p;
  for (const Object* o = this; o; o = o->parent()) p = "/" + o->name_ + p;
  return p;
}

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  World::noteStructureChange();
  if (!inWorld_) return;
  Object* p = parent();
  refreshActive(p ? p->activeInHierarchy_ : true);
}

void Object::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    World::instance().notifyActivation(*this, now);
  }
  // Children follow (a copy: callbacks may re-parent).
  auto children = transform_.children();
  for (Transform* c : children) {
    // Skips a child that a callback has moved to another parent.
    if (c->parent() != &transform_) continue;
    c->gameObject().refreshActive(activeInHierarchy_);
  }
}

Component* Object::getComponent(const ComponentClass& cls) const {
  for (auto& c : components_)
    if (c->componentClass().isA(cls)) return c.get();
  return nullptr;
}

Component* Object::getComponent(std::string_view className) const {
  const ComponentClass* cls = ComponentClass::find(className);
  return cls ? getComponent(*cls) : nullptr;
}

Component* Object::addComponent(const ComponentClass& cls) {
  std::unique_ptr<Component> c = cls.create();
  c->object_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  World::indexComponent(*raw);
  // Runs last, so callbacks already find the component attached and indexed.
  if (inWorld_ && activeInHierarchy_) World::instance().notifyComponentAdded(*raw);
  return raw;
}

// A null cls matches every component. With firstOnly, out must be empty on entry, since anything
// in it ends the walk after the first child.
void Object::collectInChildren(const ComponentClass* cls, bool includeInactive, bool firstOnly,
                               std::vector<Component*>& out) const {
  if (!includeInactive && !activeSelf_) return;
  for (auto& c : components_)
    if (!cls || c->componentClass().isA(*cls)) {
      out.push_back(c.get());
      if (firstOnly) return;
    }
  for (Transform* ch : transform_.children()) {
    ch->gameObject().collectInChildren(cls, includeInactive, firstOnly, out);
    if (firstOnly && !out.empty()) return;
  }
}

bool Object::sendMessage(std::string_view op, const Value& arg) {
  bool any = false;
  // Index loop: a receiver may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    // The |= does not short-circuit, so later components still get the message.
    any |= c->callOperation(op, arg);
  }
  return any;
}

bool Object::sendMessageUpwards(std::string_view op, const Value& arg) {
  bool any = false;
  Ref<Object> cur(this);
  while (Object* o = cur.get()) {
    any |= o->sendMessage(op, arg);
    cur = Ref<Object>(o->parent());
  }
  return any;
}

bool Object::broadcastMessage(std::string_view op, const Value& arg) {
  if (inWorld_ && !activeInHierarchy_) return false;
  bool any = sendMessage(op, arg);
  auto children = transform_.children();
  // Handles, because a message to one child may destroy the next.
  std::vector<Ref<Object>> refs;
  for (Transform* c : children) refs.emplace_back(&c->gameObject());
  for (auto& r : refs)
    if (Object* o = r.get()) any |= o->broadcastMessage(op, arg);
  return any;
}

}  // namespace eng
