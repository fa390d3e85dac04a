/*
 * Converts the stored variant to the type a caller asks for, testing the alternatives one by one
 * and returning from the first that matches. The bool, int and float conversions give the caller's
 * fallback when nothing fits; toString then gives an empty string and toObject null.
 */
#include "platform/core/Value.h"

#include <charconv>
#include <cstdlib>

#include "platform/core/Format.h"
#include "platform/core/Object.h"

namespace eng {

Value::Value(Object* o) : v_(Ref<Object>(o)) {}

bool Value::toBool(bool fallback) const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  if (auto* i = std::get_if<int>(&v_)) return *i != 0;
  if (auto* f = std::get_if<float>(&v_)) return *f != 0;
  // Only these four exact strings convert; "True" or "2" gives the fallback.
  if (auto* s = std::get_if<std::string>(&v_)) {
    if (*s == "true" || *s == "1") return true;
    if (*s == "false" || *s == "0") return false;
  }
  return fallback;
}

int Value::toInt(int fallback) const {
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  if (auto* i = std::get_if<int>(&v_)) return *i;
  // Truncates towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* f = std::get_if<float>(&v_)) return static_cast<int>(*f);
  if (auto* s = std::get_if<std::string>(&v_)) {
    int out = 0;
    auto r = std::from_chars(s->data(), s->data() + s->size(), out);
    // The whole string must be consumed: "12" gives 12, "12px" and "1.5" the fallback.
    if (r.ec == std::errc() && r.ptr == s->data() + s->size()) return out;
  }
  return fallback;
}

float Value::toFloat(float fallback) const {
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1.0f : 0.0f;
  if (auto* i = std::get_if<int>(&v_)) return static_cast<float>(*i);
  if (auto* f = std::get_if<float>(&v_)) return *f;
  if (auto* s = std::get_if<std::string>(&v_)) {
    char* end = nullptr;
    float out = std::strtof(s->c_str(), &end);
    // On an empty string `end` already equals the end of the text, so without the first test it
    // would pass as 0.
    if (!s->empty() && end == s->c_str() + s->size()) return out;
  }
  return fallback;
}

std::string Value::toString() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b ? "True" : "False";
  if (auto* i = std::get_if<int>(&v_)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v_)) return fmt::general(*f);
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (auto* o = std::get_if<Ref<Object>>(&v_)) return *o ? (*o)->name() : std::string("null");
  return {};
}

Object* Value::toObject() const {
  if (auto* o = std::get_if<Ref<Object>>(&v_)) return o->get();
  return nullptr;
}

}  // namespace eng
