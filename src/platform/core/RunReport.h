#pragma once
// Fields that game code contributes to the run report (`--report`): "mission", "outcome",
// "player.position", ... The app writes them out with the frame count, the profile and the log.
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Math.h"

namespace eng {

class RunReport {
 public:
  using Field = std::variant<bool, int, double, std::string, Vec3>;
  // A dotted name nests: "player.health" becomes {"player": {"health": ...}}.
  static void set(std::string_view name, Field value);
  static void clear();
  // Adds one to an int field (absent counts as 0): tallies such as "killed.soldiers".
  static void count(std::string_view name);
  static const std::map<std::string, Field, std::less<>>& fields();
};

}  // namespace eng
