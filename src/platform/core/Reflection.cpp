/*
 * Turns described fields and their types into text. valueText() switches on the kind, reads the
 * memory at the given address as that C++ type and calls itself for array elements and record
 * fields, so nested data comes out in one string. typeText() does the same for the type alone,
 * without a value. valueText() relies on the TypeDesc matching the data, since the address carries
 * no type of its own.
 */
#include "platform/core/Reflection.h"

#include <charconv>

#include "platform/core/Component.h"
#include "platform/core/ComponentClass.h"
#include "platform/core/Object.h"

namespace eng {

const FieldDesc* RecordDesc::find(std::string_view n) const {
  for (const FieldDesc& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

bool isFieldUnit(std::string_view unit) {
  for (std::string_view u : kFieldUnits)
    if (u == unit) return true;
  return false;
}

namespace {
// The shortest text that reads back as the same number.
template <class N>
std::string number(N v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the end comes from r.ptr.
  return std::string(buf, r.ptr);
}

std::string numbers(const float* v, int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + number(v[i]);
  return s + "]";
}

std::string quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    // Only quotes and backslashes are escaped; a line break passes through unchanged.
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}
}  // namespace

std::string valueText(const TypeDesc& t, const void* addr) {
  switch (t.kind) {
    case Kind::Bool:
      return *static_cast<const bool*>(addr) ? "true" : "false";
    case Kind::Int:
      return std::to_string(*static_cast<const int*>(addr));
    case Kind::Float:
      return number(*static_cast<const float*>(addr));
    case Kind::Double:
      return number(*static_cast<const double*>(addr));
    case Kind::String:
      return quoted(*static_cast<const std::string*>(addr));
    case Kind::Vec2:
      return numbers(&(*static_cast<const Vec2*>(addr))[0], 2);
    case Kind::Vec3:
      return numbers(&(*static_cast<const Vec3*>(addr))[0], 3);
    case Kind::Vec4:
      return numbers(&(*static_cast<const Vec4*>(addr))[0], 4);
    case Kind::Quat: {
      // Shown as the Euler degrees that content uses, not as four components.
      const Vec3 e = math::eulerAngles(*static_cast<const Quat*>(addr));
      return numbers(&e[0], 3);
    }
    case Kind::Color: {
      const Color& c = *static_cast<const Color*>(addr);
      const float v[4] = {c.r, c.g, c.b, c.a};
      return numbers(v, 4);
    }
    case Kind::Enum: {
      const int i = t.enumGet(addr);
      // With the names Once and Loop, 1 prints Loop and 5 prints 5. The sign is tested before the
      // cast, as -1 would become a huge index.
      return i >= 0 && static_cast<size_t>(i) < t.enumNames.size() ? t.enumNames[i] : std::to_string(i);
    }
    case Kind::Array: {
      std::string s = "[";
      // arrayAt takes a mutable pointer, but the elements are only read.
      void* a = const_cast<void*>(addr);
      for (size_t i = 0; i < t.arraySize(addr); ++i)
        s += (i ? ", " : "") + valueText(*t.element, t.arrayAt(a, i));
      return s + "]";
    }
    case Kind::Record: {
      std::string s = "{";
      // Only the opening brace is in s before the first field, so a size above 1 means a comma is
      // due.
      for (const FieldDesc& f : t.record()->fields)
        s += (s.size() > 1 ? ", " : "") + f.name + ": " +
             valueText(*f.type, f.access(const_cast<void*>(addr)));
      return s + "}";
    }
    case Kind::ObjectRef: {
      const Object* o = static_cast<const Ref<Object>*>(addr)->get();
      return o ? quoted(o->path()) : "none";
    }
    case Kind::ComponentRef: {
      const Component* c = static_cast<const Ref<Component>*>(addr)->get();
      return c ? quoted(c->gameObject().path()) : "none";
    }
    case Kind::TemplateRef: {
      const TemplateRef& r = *static_cast<const TemplateRef*>(addr);
      // The loaded template decides, not the path: a path with a null ptr prints none.
      return r.ptr ? quoted("@" + r.path) : "none";
    }
  }
  return "?";
}

std::string typeText(const TypeDesc& t) {
  switch (t.kind) {
    // Has its own case because the stored name is std::string, the C++ spelling.
    case Kind::String:
      return "string";
    case Kind::Quat:
      return "rotation (euler degrees)";
    case Kind::Color:
      return "colour";
    case Kind::Enum: {
      std::string s = "one of ";
      for (size_t i = 0; i < t.enumNames.size(); ++i) s += (i ? "|" : "") + t.enumNames[i];
      return s;
    }
    case Kind::Array:
      return "list of " + typeText(*t.element);
    case Kind::ObjectRef:
      return "ref to object";
    case Kind::ComponentRef:
      // A plain Ref<Component> has no componentClass.
      return t.componentClass ? "ref to " + t.componentClass().name : "ref to component";
    case Kind::TemplateRef:
      return "template";
    default:
      return t.name;
  }
}

}  // namespace eng
