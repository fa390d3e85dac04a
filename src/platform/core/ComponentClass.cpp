/*
 * Component classes are looked up here by name, and their operations and fields through the chain
 * of base tables. Each table registers itself once and is kept by pointer, so it must live as long
 * as the program uses the registry. Defaults and table faults are both read from a freshly created
 * instance through the fields' accessors. The conversions at the end turn a Value into the
 * parameter type of an operation, and a false result means the call is not made.
 */
#include "platform/core/ComponentClass.h"

#include <climits>
#include <limits>
#include <map>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace eng {
namespace {
// Tables register while static objects of other source files are being initialized, in no fixed
// order, so the map is created on first use. std::less<> allows lookups by string_view without
// building a string.
std::map<std::string, const ComponentClass*, std::less<>>& registry() {
  static std::map<std::string, const ComponentClass*, std::less<>> r;
  return r;
}
}  // namespace

const Operation* ComponentClass::findOperation(std::string_view op) const {
  // The search goes from the class itself up to its bases, so an operation hides one of the same
  // name further up.
  for (const ComponentClass* c = this; c; c = c->base) {
    auto it = c->operations.find(op);
    if (it != c->operations.end()) return &it->second;
  }
  return nullptr;
}

const FieldDesc* ComponentClass::findField(std::string_view field) const {
  for (const ComponentClass* c = this; c; c = c->base)
    if (const FieldDesc* f = c->fields.find(field)) return f;
  return nullptr;
}

void ComponentClass::forEachField(const std::function<void(const FieldDesc&)>& fn) const {
  // Base fields come first at every level. defaults() relies on this order, as its values carry no
  // field names.
  if (base) base->forEachField(fn);
  for (const FieldDesc& f : fields.fields) fn(f);
}

const std::vector<std::string>& ComponentClass::defaults() const {
  if (!defaults_) {
    auto values = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<Component> instance = create();
    forEachField(
        [&](const FieldDesc& f) { values->push_back(valueText(*f.type, f.access(instance.get()))); });
    // Stored only when complete, so an exception while filling it leaves the next call to try
    // again. Later calls return the same vector.
    defaults_ = std::move(values);
  }
  return *defaults_;
}

namespace {
bool numberAt(const FieldDesc& f, void* owner, double& out) {
  // The accessor returns an untyped pointer, so each cast below must match the field's kind
  // exactly.
  void* p = f.access(owner);
  switch (f.type->kind) {
    case Kind::Int:
      out = *static_cast<int*>(p);
      return true;
    case Kind::Float:
      out = *static_cast<float*>(p);
      return true;
    case Kind::Double:
      out = *static_cast<double*>(p);
      return true;
    default:
      return false;
  }
}

// Walks nested records depth first, with prefix holding the path so far: a field b inside record a
// of class C is reported as C.a.b, and inside an array of records as C.a[].b.
void recordFaults(const RecordDesc& desc, void* owner, const std::string& prefix,
                  std::vector<std::string>& out) {
  for (const FieldDesc& f : desc.fields) {
    const std::string name = prefix + f.name;
    if (f.help.empty()) out.push_back(name + ": no help text");
    if (!f.unit.empty() && !isFieldUnit(f.unit)) out.push_back(name + ": unknown unit \"" + f.unit + "\"");
    // The range test is written as a negation so that a NaN default, which fails every comparison,
    // is reported as outside.
    if (f.hasRange) {
      double v = 0;
      if (!numberAt(f, owner, v))
        out.push_back(name + ": a range on a field that is not a number");
      else if (!(v >= f.min && v <= f.max))
        out.push_back(name + ": default " + valueText(*f.type, f.access(owner)) + " outside " +
                      valueText(typeOf<double>(), &f.min) + ".." + valueText(typeOf<double>(), &f.max));
    }
    const TypeDesc* t = f.type;
    if (t->kind == Kind::Record) {
      recordFaults(*t->record(), f.access(owner), name + ".", out);
    } else if (t->kind == Kind::Array && t->element->kind == Kind::Record) {
      // The default array may well be empty, so a fresh element is made to be examined. Element
      // types without a maker are passed over.
      const RecordDesc& element = *t->element->record();
      if (std::shared_ptr<void> r = element.make ? element.make() : nullptr)
        recordFaults(element, r.get(), name + "[].", out);
    }
  }
}
}  // namespace

std::vector<std::string> ComponentClass::tableFaults() const {
  std::vector<std::string> out;
  std::unique_ptr<Component> instance = create();
  // Only the fields declared by this class are examined; inherited ones belong to the base's own
  // table.
  recordFaults(fields, instance.get(), name + ".", out);
  return out;
}

bool ComponentClass::isA(const ComponentClass& other) const {
  for (const ComponentClass* c = this; c; c = c->base)
    if (c == &other) return true;
  return false;
}

void ComponentClass::registerClass(const ComponentClass& c) {
  // emplace keeps the first entry, so a second table of the same name is logged and stays out,
  // while registering the same table again does nothing.
  auto [it, inserted] = registry().emplace(c.name, &c);
  if (!inserted && it->second != &c) Log::error("component class registered twice: " + c.name);
}

const ComponentClass* ComponentClass::find(std::string_view name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

std::vector<const ComponentClass*> ComponentClass::all() {
  std::vector<const ComponentClass*> out;
  // The map is sorted, so the classes come out in order of name.
  for (auto& [n, c] : registry()) out.push_back(c);
  return out;
}

namespace detail {

template <>
bool convertArg<bool>(const Value& v, bool& out) {
  if (v.isNone()) return false;
  out = v.toBool();
  // out may already have been written when this is false, so callers must look at the result
  // first.
  return v.isBool() || v.isNumber() || v.isString();
}
template <>
bool convertArg<int>(const Value& v, int& out) {
  if (!(v.isNumber() || v.isBool() || v.isString())) return false;
  if (v.isString()) {
    // The fallback tells text that is no number from a real 0. A string that yields INT32_MIN
    // itself is refused too.
    int x = v.toInt(INT32_MIN);
    if (x == INT32_MIN) return false;
  }
  out = v.toInt();
  return true;
}
template <>
bool convertArg<float>(const Value& v, float& out) {
  if (!(v.isNumber() || v.isBool() || v.isString())) return false;
  out = v.toFloat(std::numeric_limits<float>::quiet_NaN());
  // NaN is the one value unequal to itself, so a failed conversion is refused here.
  return out == out;
}
template <>
bool convertArg<double>(const Value& v, double& out) {
  float f;
  // Going through float keeps the accepted arguments the same for both types, at the precision of
  // a float.
  if (!convertArg<float>(v, f)) return false;
  out = f;
  return true;
}
template <>
bool convertArg<std::string>(const Value& v, std::string& out) {
  if (v.isNone()) {
    out.clear();
    return true;
  }
  out = v.toString();
  return true;
}
template <>
bool convertArg<std::string_view>(const Value&, std::string_view&) {
  return false;  // a view cannot outlive the call's temporary; declare std::string parameters
}
template <>
bool convertArg<Object*>(const Value& v, Object*& out) {
  // No value becomes a null pointer and the call is still made, so operations taking an Object*
  // must expect null.
  if (v.isNone()) {
    out = nullptr;
    return true;
  }
  if (!v.isObject()) return false;
  out = v.toObject();
  return true;
}
template <>
bool convertArg<Value>(const Value& v, Value& out) {
  out = v;
  return true;
}

bool reportBadArgument(const Component& c, std::string_view op, const Value& v, const char* expected) {
  Log::warning("operation " + c.componentClass().name + "." + std::string(op) + " on \"" +
               c.gameObject().name() + "\" cannot take the argument \"" + v.toString() + "\" (" +
               expected + ")");
  // The result is false in every case, so the wrapper in ClassBuilder::op can return it directly
  // as its own failure.
  return false;
}

}  // namespace detail
}  // namespace eng
