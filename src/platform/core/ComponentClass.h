#pragma once
// The class table of a component type: its name, factory, tuning fields, operations by name and
// update flags. Declared once per class with TORVANE_COMPONENT in the class body and
// TORVANE_REGISTER_COMPONENT in its .cpp; the class's static describe(ClassBuilder<T>&) lists the
// fields and operations.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace eng {

class Component;

struct Operation {
  std::string name;
  int arity = 0;  // 0 or 1
  // Calls the operation; returns false (and logs) when the argument cannot be converted.
  std::function<bool(Component&, const Value&)> call;
  // Set for operations that are routines (started by name).
  std::function<Routine(Component&, const Value&)> routine;
};

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class ComponentClass {
 public:
  std::string name;
  RecordDesc fields;
  std::function<std::unique_ptr<Component>()> create;
  std::unordered_map<std::string, Operation, StringHash, std::equal_to<>> operations;
  const ComponentClass* base = nullptr;  // registered base class (its fields and operations apply)
  int executionOrder = 0;                // lower runs first within a phase
  bool hasUpdate = false, hasLateUpdate = false, hasFixedUpdate = false, hasGUI = false;
  bool (*isInstance)(const Component&) = nullptr;
  // Optional content check run after a component's fields are loaded: each problem found is a
  // (field, message) pair that becomes a content error naming the file, object and component.
  std::function<void(const Component&, std::vector<std::pair<std::string, std::string>>&)> check;

  // Each field's default as content writes it (valueText), in forEachField order: the values of one
  // default-constructed instance, made the first time they are asked for, not while classes register.
  const std::vector<std::string>& defaults() const;
  // Faults of the table itself, a line each: a field without help, an unknown unit, a range on a
  // field that is not a number, a default outside its range (fields of nested records too).
  std::vector<std::string> tableFaults() const;

  const Operation* findOperation(std::string_view op) const;
  const FieldDesc* findField(std::string_view field) const;
  void forEachField(const std::function<void(const FieldDesc&)>& fn) const;
  bool isA(const ComponentClass& other) const;

 private:
  mutable std::shared_ptr<const std::vector<std::string>> defaults_;

 public:
  static void registerClass(const ComponentClass& c);
  static const ComponentClass* find(std::string_view name);
  static std::vector<const ComponentClass*> all();
};

namespace detail {
// Argument conversion for operations with one parameter; defined for bool, int, float, double,
// std::string, Object* and Value.
template <class P>
bool convertArg(const Value& v, P& out);
template <> bool convertArg<bool>(const Value&, bool&);
template <> bool convertArg<int>(const Value&, int&);
template <> bool convertArg<float>(const Value&, float&);
template <> bool convertArg<double>(const Value&, double&);
template <> bool convertArg<std::string>(const Value&, std::string&);
template <> bool convertArg<std::string_view>(const Value&, std::string_view&);
template <> bool convertArg<Object*>(const Value&, Object*&);
template <> bool convertArg<Value>(const Value&, Value&);
bool reportBadArgument(const Component& c, std::string_view op, const Value& v, const char* expected);
}  // namespace detail

template <class T>
class ClassBuilder : public RecordBuilder<T> {
 public:
  ClassBuilder(ComponentClass& c) : RecordBuilder<T>(c.fields), c_(c) {}

  // An operation callable by name with no argument. A call with an argument still reaches it.
  template <class R, class C>
  ClassBuilder& op(const char* name, R (C::*fn)()) {
    c_.operations[name] = Operation{name, 0, [fn](Component& c, const Value&) {
                                      (static_cast<T&>(c).*fn)();
                                      return true;
                                    }, {}};
    return *this;
  }
  // An operation with one argument (bool, int, float, string or Object*).
  template <class R, class C, class A>
  ClassBuilder& op(const char* name, R (C::*fn)(A)) {
    using P = std::decay_t<A>;
    std::string n = name;
    c_.operations[name] = Operation{name, 1, [fn, n](Component& c, const Value& v) {
                                      P arg{};
                                      if (!detail::convertArg<P>(v, arg))
                                        return detail::reportBadArgument(c, n, v, typeid(P).name());
                                      (static_cast<T&>(c).*fn)(arg);
                                      return true;
                                    }, {}};
    return *this;
  }
  // A routine that can be started (and stopped) by name.
  template <class C>
  ClassBuilder& routine(const char* name, Routine (C::*fn)()) {
    c_.operations[name] = Operation{name, 0, {}, [fn](Component& c, const Value&) {
                                      return (static_cast<T&>(c).*fn)();
                                    }};
    return *this;
  }
  // A content check of the loaded fields (see ComponentClass::check).
  ClassBuilder& check(void (*fn)(const T&, std::vector<std::pair<std::string, std::string>>&)) {
    c_.check = [fn](const Component& c, std::vector<std::pair<std::string, std::string>>& out) {
      fn(static_cast<const T&>(c), out);
    };
    return *this;
  }
  ClassBuilder& order(int executionOrder) {
    c_.executionOrder = executionOrder;
    return *this;
  }

 private:
  ComponentClass& c_;
};

// Builds the class table of T (used by TORVANE_REGISTER_COMPONENT).
template <class T, class Base>
ComponentClass buildComponentClass(const char* name) {
  static_assert(std::is_base_of_v<Base, T>, "a component's registered base must be one of its bases");
  ComponentClass c;
  c.name = name;
  c.create = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (!std::is_same_v<Base, Component>) c.base = &Base::staticClass();
  c.isInstance = [](const Component& x) { return dynamic_cast<const T*>(&x) != nullptr; };
  c.hasUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
  c.hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
  c.hasFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
  c.hasGUI = !std::is_same_v<decltype(&T::onGUI), void (Component::*)()>;
  if constexpr (requires(ClassBuilder<T>& b) { T::describe(b); }) {
    ClassBuilder<T> b(c);
    T::describe(b);
  }
  if (c.base) c.executionOrder = c.executionOrder ? c.executionOrder : c.base->executionOrder;
  return c;
}

}  // namespace eng

// In the class body. Base is the registered parent class (eng::Component for most).
#define TORVANE_COMPONENT(Type, Base)                                             \
 public:                                                                          \
  using BaseComponent = Base;                                                     \
  using SelfComponent = Type;                                                     \
  static const ::eng::ComponentClass& staticClass();                              \
  const ::eng::ComponentClass& componentClass() const override { return staticClass(); } \
                                                                                  \
 private:

// In the .cpp file, at namespace scope (outside any namespace).
#define TORVANE_REGISTER_COMPONENT(Type)                                                        \
  const ::eng::ComponentClass& Type::staticClass() {                                            \
    static const ::eng::ComponentClass c =                                                      \
        ::eng::buildComponentClass<Type, Type::BaseComponent>(#Type);                           \
    return c;                                                                                   \
  }                                                                                             \
  namespace {                                                                                   \
  [[maybe_unused]] const bool torvane_registered_##Type = [] {                                  \
    ::eng::ComponentClass::registerClass(Type::staticClass());                                  \
    return true;                                                                                \
  }();                                                                                          \
  }
