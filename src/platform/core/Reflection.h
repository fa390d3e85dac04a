#pragma once
// Tuning fields declared once per component or record. The same declaration loads content, rejects
// misspelt fields, validates ranges, dumps values and lists the fields for content authors
// (`torvane fields`): the member initializer is a field's one default, its describe() entry the one
// place for its help, unit and range. Supported field types: bool, int, float,
// double, string, Vec2/3/4, Quat (euler degrees in content), Color, enums, std::vector of any of these,
// nested records (types with a static describe(RecordBuilder<R>&)), Ref<Object>, Ref<Component type>
// and TemplateRef.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace eng {

class Object;
class Component;
class ComponentClass;
class Template;

// A reference to a template (a prefab) in content, written "@templates/zombie".
struct TemplateRef {
  std::shared_ptr<const Template> ptr;
  std::string path;
  explicit operator bool() const { return ptr != nullptr; }
};

enum class Kind {
  Bool, Int, Float, Double, String, Vec2, Vec3, Vec4, Quat, Color,
  Enum, Array, Record, ObjectRef, ComponentRef, TemplateRef
};

struct RecordDesc;

struct TypeDesc {
  Kind kind;
  std::string name;
  // Array element type and element access.
  const TypeDesc* element = nullptr;
  size_t (*arraySize)(const void*) = nullptr;
  void (*arrayResize)(void*, size_t) = nullptr;
  void* (*arrayAt)(void*, size_t) = nullptr;
  // Record layout.
  const RecordDesc* (*record)() = nullptr;
  // Enum names (value = index) and access.
  std::vector<std::string> enumNames;
  int (*enumGet)(const void*) = nullptr;
  void (*enumSet)(void*, int) = nullptr;
  // Component reference: the class of the referenced component.
  const ComponentClass& (*componentClass)() = nullptr;
  // Raw handle access for ObjectRef / ComponentRef.
  void (*setRef)(void*, Entity*) = nullptr;
};

namespace detail {
inline TypeDesc simple(Kind k, const char* n) {
  TypeDesc t;
  t.kind = k;
  t.name = n;
  return t;
}
}  // namespace detail

struct FieldDesc {
  std::string name;
  const TypeDesc* type = nullptr;
  std::function<void*(void*)> access;  // owner -> field address
  std::string help;                    // what the field means, in words
  std::string unit;                    // one of kFieldUnits, or empty for a count, factor or name
  bool hasRange = false;
  double min = 0, max = 0;
  // For a text field that names something resolved when the object starts (a sound, a clip):
  // the test of a name, and what such a name stands for ("audio clip"), checked on load.
  std::function<bool(std::string_view)> isKnownName;
  std::string nameKind;
};

struct RecordDesc {
  std::string name;
  std::vector<FieldDesc> fields;
  // A default-constructed record (its fields' defaults); empty for a type without a default.
  std::function<std::shared_ptr<void>()> make;
  const FieldDesc* find(std::string_view name) const;
};

// The units a field may declare with .unit(): "real s" is wall-clock time that a pause or bullet
// time does not slow, "/s" a rate per second of game time.
inline constexpr std::string_view kFieldUnits[] = {
    "m",         "m/s",   "m/s²",       "1/m",          "s",  "real s", "min", "/s",          "degrees",
    "degrees/s", "rad/s", "hit points", "hit points/s", "kg", "N",      "px",  "canvas units"};
bool isFieldUnit(std::string_view unit);

// A value as content writes it ("4.5", "[0, 1, 0]", "\"clip\"", "Loop", "none" for an empty reference).
std::string valueText(const TypeDesc& t, const void* addr);
// The type as content authors read it ("float", "list of Vec3", "one of Once|Loop", "ref to Light").
std::string typeText(const TypeDesc& t);

template <class V, class = void>
struct TypeOf;  // specialised below

template <class V>
const TypeDesc& typeOf() {
  return TypeOf<V>::get();
}

// Builder handed to a record's describe().
template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordDesc& d) : d_(d) {}
  template <class V, class C>
  RecordBuilder& field(const char* name, V C::*member, const char* help = "") {
    static_assert(std::is_base_of_v<C, R>);
    FieldDesc f;
    f.name = name;
    f.type = &typeOf<V>();
    f.access = [member](void* o) -> void* { return &(static_cast<R*>(o)->*member); };
    f.help = help;
    d_.fields.push_back(std::move(f));
    return *this;
  }
  // A field of a record member, named flat in content: field("kickUp", &Weapon::kick, &Kick::kickUp).
  template <class V, class S, class C>
  RecordBuilder& field(const char* name, S C::*record, V S::*member, const char* help = "") {
    static_assert(std::is_base_of_v<C, R>);
    FieldDesc f;
    f.name = name;
    f.type = &typeOf<V>();
    f.access = [record, member](void* o) -> void* { return &((static_cast<R*>(o)->*record).*member); };
    f.help = help;
    d_.fields.push_back(std::move(f));
    return *this;
  }
  // A text field whose non-empty value must pass `known`, checked on load (and by check-content).
  RecordBuilder& names(std::function<bool(std::string_view)> known, const char* kind) {
    d_.fields.back().isKnownName = std::move(known);
    d_.fields.back().nameKind = kind;
    return *this;
  }
  // The unit of a number or vector field, one of kFieldUnits (checked by the field table's test).
  RecordBuilder& unit(const char* u) {
    d_.fields.back().unit = u;
    return *this;
  }
  // Inclusive range checked on load.
  RecordBuilder& range(double lo, double hi) {
    d_.fields.back().hasRange = true;
    d_.fields.back().min = lo;
    d_.fields.back().max = hi;
    return *this;
  }

 protected:
  RecordDesc& d_;
};

template <class R>
const RecordDesc* recordDescOf() {
  static const RecordDesc desc = [] {
    RecordDesc d;
    RecordBuilder<R> b(d);
    R::describe(b);
    if constexpr (std::is_default_constructible_v<R>)
      d.make = [] { return std::shared_ptr<void>(std::make_shared<R>()); };
    return d;
  }();
  return &desc;
}

// Enums declare their names with TORVANE_ENUM(Type, "A", "B", ...) at namespace scope of eng or
// by specialising EnumNames.
template <class E>
struct EnumNames;

#define TORVANE_ENUM(Type, ...)                                                     \
  template <>                                                                       \
  struct eng::EnumNames<Type> {                                                     \
    static std::vector<std::string> names() { return {__VA_ARGS__}; }               \
  };

// ---- TypeOf specialisations ------------------------------------------------------------------

#define TORVANE_SIMPLE_TYPE(T, K)                                          \
  template <>                                                              \
  struct TypeOf<T> {                                                       \
    static const TypeDesc& get() {                                         \
      static const TypeDesc d = detail::simple(Kind::K, #T);               \
      return d;                                                            \
    }                                                                      \
  };
TORVANE_SIMPLE_TYPE(bool, Bool)
TORVANE_SIMPLE_TYPE(int, Int)
TORVANE_SIMPLE_TYPE(float, Float)
TORVANE_SIMPLE_TYPE(double, Double)
TORVANE_SIMPLE_TYPE(std::string, String)
TORVANE_SIMPLE_TYPE(Vec2, Vec2)
TORVANE_SIMPLE_TYPE(Vec3, Vec3)
TORVANE_SIMPLE_TYPE(Vec4, Vec4)
TORVANE_SIMPLE_TYPE(Quat, Quat)
TORVANE_SIMPLE_TYPE(Color, Color)
TORVANE_SIMPLE_TYPE(TemplateRef, TemplateRef)
#undef TORVANE_SIMPLE_TYPE

template <class V>
struct TypeOf<std::vector<V>> {
  static const TypeDesc& get() {
    static const TypeDesc d = [] {
      TypeDesc t = detail::simple(Kind::Array, "array");
      t.element = &typeOf<V>();
      t.arraySize = [](const void* a) { return static_cast<const std::vector<V>*>(a)->size(); };
      t.arrayResize = [](void* a, size_t n) { static_cast<std::vector<V>*>(a)->resize(n); };
      t.arrayAt = [](void* a, size_t i) -> void* { return &(*static_cast<std::vector<V>*>(a))[i]; };
      return t;
    }();
    return d;
  }
};

template <class R>
concept Describable = requires(RecordBuilder<R>& b) { R::describe(b); };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names(); };

template <class R>
  requires Describable<R>
struct TypeOf<R> {
  static const TypeDesc& get() {
    static const TypeDesc d = [] {
      TypeDesc t = detail::simple(Kind::Record, "record");
      t.record = &recordDescOf<R>;
      return t;
    }();
    return d;
  }
};

template <class E>
  requires NamedEnum<E>
struct TypeOf<E> {
  static const TypeDesc& get() {
    static const TypeDesc d = [] {
      TypeDesc t = detail::simple(Kind::Enum, "enum");
      t.enumNames = EnumNames<E>::names();
      t.enumGet = [](const void* p) { return static_cast<int>(*static_cast<const E*>(p)); };
      t.enumSet = [](void* p, int v) { *static_cast<E*>(p) = static_cast<E>(v); };
      return t;
    }();
    return d;
  }
};

// References to objects and components, written as paths in content.
template <class T>
struct TypeOf<Ref<T>> {
  static const TypeDesc& get() {
    static const TypeDesc d = [] {
      TypeDesc t = detail::simple(std::is_same_v<T, Object> ? Kind::ObjectRef : Kind::ComponentRef, "ref");
      // Ref<Component> names its class in content: "path#ClassName".
      if constexpr (!std::is_same_v<T, Object> && !std::is_same_v<T, Component>) t.componentClass = &T::staticClass;
      t.setRef = [](void* p, Entity* e) { *static_cast<Ref<T>*>(p) = Ref<T>(static_cast<T*>(e)); };
      return t;
    }();
    return d;
  }
};

}  // namespace eng
