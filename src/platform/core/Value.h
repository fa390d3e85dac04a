#pragma once
// The one argument an operation called by name may take (messages, delayed calls, button
// bindings, tween callbacks, animation events, host messages).
#include <string>
#include <variant>

#include "platform/core/Handle.h"

namespace eng {

class Object;

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;
  Value() = default;
  Value(bool b) : v_(b) {}
  Value(int i) : v_(i) {}
  Value(float f) : v_(f) {}
  Value(double d) : v_(static_cast<float>(d)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Object* o);  // out of line: Object may be incomplete here
  Value(Ref<Object> o) : v_(o) {}

  bool isNone() const { return v_.index() == 0; }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isInt() const { return std::holds_alternative<int>(v_); }
  bool isFloat() const { return std::holds_alternative<float>(v_); }
  bool isNumber() const { return isInt() || isFloat(); }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isObject() const { return std::holds_alternative<Ref<Object>>(v_); }

  // Conversions used when an operation's parameter type differs from the argument: numbers and
  // bools convert among themselves, numeric strings parse; anything else gives the fallback.
  bool toBool(bool fallback = false) const;
  int toInt(int fallback = 0) const;
  float toFloat(float fallback = 0) const;
  std::string toString() const;
  Object* toObject() const;

  const Storage& storage() const { return v_; }
  bool operator==(const Value&) const = default;

 private:
  Storage v_;
};

}  // namespace eng
