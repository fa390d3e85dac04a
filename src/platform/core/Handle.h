#pragma once
// Generation-checked handles. Every object and component is registered in one table; a handle is
// (index, generation) and reads as none once its target is destroyed. Index 0 means none.
#include <cstdint>
#include <cstddef>
#include <vector>

namespace eng {

class Entity;

struct HandleId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const HandleId&) const = default;
};

class HandleTable {
 public:
  static HandleTable& instance() {
    static HandleTable t;
    return t;
  }
  HandleId add(Entity* e);
  void remove(HandleId id);
  Entity* get(HandleId id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.entity : nullptr;
  }
  size_t liveCount() const { return slots_.size() - 1 - free_.size(); }

 private:
  HandleTable() : slots_(1) {}
  struct Slot {
    Entity* entity = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// Base of everything a handle can point at (objects and components).
class Entity {
 public:
  Entity() : handle_(HandleTable::instance().add(this)) {}
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() { HandleTable::instance().remove(handle_); }
  HandleId handle() const { return handle_; }

 private:
  HandleId handle_;
};

// A weak reference to an object or component; reads as none (false, get() == nullptr) once the
// target has been destroyed. Safe to keep across frames, unlike a raw pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : id_(p ? static_cast<const Entity*>(p)->handle() : HandleId{}) {}
  T* get() const { return static_cast<T*>(HandleTable::instance().get(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(const T* p) const { return get() == p; }
  HandleId id() const { return id_; }
  void reset() { id_ = {}; }

 private:
  HandleId id_;
};

}  // namespace eng
