/*
 * Turns calls stored as text into operations on live objects. invokeAll copies a binding list and
 * invokes each entry; invoke resolves the target, picks the argument (the changed value or a
 * parsed constant), then sends a message to the object or calls one named component. A failure is
 * logged and does not stop the later bindings.
 */
#include "platform/ui/UIBinding.h"

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"

namespace eng {

void UIBinding::describe(RecordBuilder<UIBinding>& b) {
  b.field("target", &UIBinding::target, "object whose operation runs");
  b.field("call", &UIBinding::call, "\"Component.Operation\" or \"Operation\"");
  b.field("argument", &UIBinding::argument, "constant argument; empty = none");
  b.field("argType", &UIBinding::argType, "auto, none, bool, int, float or string");
  b.field("passValue", &UIBinding::passValue, "change events: pass the new value instead");
}

// The whole text must parse for a number to count: "12" is an int, "1.5" stops the int parse at
// the dot and becomes a float, and "12px" stays text. An integer too big for int, such as
// "3000000000", falls through to float. Text like "inf" fails the finite test and stays a string.
Value parseConstant(std::string_view s) {
  if (s == "true") return Value(true);
  if (s == "false") return Value(false);
  int i = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
  if (ec == std::errc() && p == s.data() + s.size() && !s.empty()) return Value(i);
  float f = 0;
  auto [q, ec2] = std::from_chars(s.data(), s.data() + s.size(), f);
  if (ec2 == std::errc() && q == s.data() + s.size() && !s.empty() && std::isfinite(f)) return Value(f);
  return Value(std::string(s));
}

Value UIBinding::constant() const {
  switch (argType) {
    case UIArgType::None:
      return {};
    case UIArgType::String:
      return Value(argument);
    case UIArgType::Bool:
      // Exact match: "True" or "yes" gives false.
      return Value(argument == "true" || argument == "1");
    case UIArgType::Int:
      return Value(parseConstant(argument).toInt());
    case UIArgType::Float:
      return Value(parseConstant(argument).toFloat());
    case UIArgType::Auto:
      break;
  }
  // In auto mode an empty argument means no argument, whereas the string type passes the empty
  // text on.
  return argument.empty() ? Value() : parseConstant(argument);
}

bool UIBinding::invoke(std::string_view who, const Value* changed) const {
  Object* obj = target.get();
  if (!obj) {
    Log::warning(std::string(who) + ": the target of '" + call + "' is gone");
    return false;
  }
  const Value arg = passValue && changed ? *changed : constant();
  const size_t dot = call.find('.');
  if (dot == std::string::npos) {
    if (!obj->sendMessage(call, arg)) {
      Log::warning(std::string(who) + ": no component of '" + obj->path() + "' has '" + call + "'");
      return false;
    }
    return true;
  }
  // Splits at the first dot, so "GP_manager.Pause" gives "GP_manager" and "Pause". Both views
  // point into call, so this binding must outlive the operation; the copy in invokeAll sees to
  // that.
  const std::string_view cls = std::string_view(call).substr(0, dot);
  const std::string_view op = std::string_view(call).substr(dot + 1);
  Component* c = obj->getComponent(cls);
  if (!c) {
    Log::warning(std::string(who) + ": '" + obj->path() + "' has no component " + std::string(cls));
    return false;
  }
  if (!c->callOperation(op, arg)) {
    Log::warning(std::string(who) + ": " + std::string(cls) + " on '" + obj->path() + "' has no operation '" +
                 std::string(op) + "' (or refused its argument)");
    return false;
  }
  return true;
}

void invokeAll(const std::vector<UIBinding>& bindings, std::string_view who, const Value* changed) {
  // Copy: a call may change the widget that owns the list (or destroy it).
  const std::vector<UIBinding> copy = bindings;
  for (const UIBinding& b : copy) b.invoke(who, changed);
}

}  // namespace eng
