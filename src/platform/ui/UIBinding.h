#pragma once
// A call stored in content: what a button click, a slider or toggle change, or an on-screen control
// runs. `call` is "Component.Operation" (that component of the target) or "Operation" (every
// component of the target that has it, like a message). The constant argument is parsed as a bool,
// an int, a float or a string unless `argType` says which.
//   { "target": "/GP_Manager", "call": "GP_manager.Pause", "argument": "0" }
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace eng {

enum class UIArgType { Auto, None, Bool, Int, Float, String };

struct UIBinding {
  Ref<Object> target;
  std::string call;
  std::string argument;
  UIArgType argType = UIArgType::Auto;
  bool passValue = false;
  static void describe(RecordBuilder<UIBinding>& b);

  Value constant() const;
  // Runs the call. `changed` is the new value of a change event (ignored unless passValue).
  // Problems (target gone, no such component or operation) are logged with `who`; false then.
  bool invoke(std::string_view who, const Value* changed = nullptr) const;
};

// Runs every binding in order.
void invokeAll(const std::vector<UIBinding>& bindings, std::string_view who, const Value* changed = nullptr);

// Parses a script or content constant: true/false, an int, a float, else the text itself.
Value parseConstant(std::string_view text);

}  // namespace eng

TORVANE_ENUM(eng::UIArgType, "auto", "none", "bool", "int", "float", "string")
