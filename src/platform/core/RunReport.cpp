/*
 * Keeps one process-wide map of named report fields that set overwrites, count tallies and fields
 * exposes for reading.
 */
#include "platform/core/RunReport.h"

namespace eng {
namespace {
std::map<std::string, RunReport::Field, std::less<>>& store() {
  static std::map<std::string, RunReport::Field, std::less<>> m;
  return m;
}
}  // namespace

void RunReport::set(std::string_view name, Field value) {
  // Fields set every frame are found without making a key string.
  auto& m = store();
  if (auto it = m.find(name); it != m.end()) it->second = std::move(value);
  else m.emplace(std::string(name), std::move(value));
}
void RunReport::clear() { store().clear(); }
void RunReport::count(std::string_view name) {
  // A new name starts as the variant's first type, a false bool, so its first count stores 1; a
  // field holding another type restarts at 1 too.
  Field& f = store()[std::string(name)];
  f = (std::holds_alternative<int>(f) ? std::get<int>(f) : 0) + 1;
}
const std::map<std::string, RunReport::Field, std::less<>>& RunReport::fields() { return store(); }

}  // namespace eng
